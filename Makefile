# Front door: `make run` builds everything and starts korva in ./work,
# `make test` builds everything and runs every test. Both first install what
# the build needs (tools/deps: apt-get as root or through sudo; else it names
# the command); `make ... DEPS=true` skips that.
WERROR   ?= OFF
SANITIZE ?=
JOBS     ?= $(shell nproc)
PREFIX   ?= /usr/local
DEPS     ?= tools/deps
# `make test SANITIZE=1` builds apart, with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test there.
ifeq ($(SANITIZE),)
BUILD    ?= build
SANFLAG  := OFF
else
BUILD    ?= build-sanitize
SANFLAG  := ON
endif

CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DKORVA_WERROR=$(WERROR) \
              -DKORVA_SANITIZE=$(SANFLAG)
COMPILE   = cmake --build $(BUILD) -j $(JOBS)

.PHONY: all build run test bench fuzz install uninstall deb clean

all: build

build:
	$(DEPS)
	$(CONFIGURE)
	$(COMPILE)

run: build
	mkdir -p work
	cd work && ../$(BUILD)/bin/korva

# The lines saying what was left out (build/left-out.txt) close the run.
test: build
	@cd $(BUILD) && status=0 && ctest --output-on-failure --timeout 600 -j $(JOBS) || status=$$?; \
	cat left-out.txt 2>/dev/null; exit $$status

bench:
	$(DEPS) bench
	$(CONFIGURE)
	$(COMPILE)
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

# The deck fuzz target for FUZZ_SECONDS (default 60), built with clang.
fuzz:
	$(DEPS) fuzz
	tests/fuzz/run.sh

# korva and the module programs into PREFIX/lib/korva (PREFIX/bin/korva
# links to it), korva-batch into PREFIX/bin, the Python package where
# Debian's python3 imports it from, the man pages; the files installed are
# listed in $(BUILD)/install_manifest.txt, which `make uninstall` removes.
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

uninstall:
	cmake -P cmake/uninstall.cmake $(BUILD)/install_manifest.txt

# A Debian package of the same in $(BUILD), korva_VERSION_ARCH.deb.
deb:
	$(DEPS) deb batch python man
	$(CONFIGURE)
	$(COMPILE)
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD)
