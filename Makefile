# Front door: `make run` builds everything and starts korva in ./work,
# `make test` builds everything and runs every test.
WERROR   ?= OFF
SANITIZE ?=
JOBS     ?= $(shell nproc)
# `make test SANITIZE=1` builds apart, with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test there.
ifeq ($(SANITIZE),)
BUILD    ?= build
SANFLAG  := OFF
else
BUILD    ?= build-sanitize
SANFLAG  := ON
endif

.PHONY: all build run test bench fuzz clean

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DKORVA_WERROR=$(WERROR) -DKORVA_SANITIZE=$(SANFLAG)
	cmake --build $(BUILD) -j $(JOBS)

run: build
	mkdir -p work
	@if [ -x $(BUILD)/bin/korva ]; then cd work && ../$(BUILD)/bin/korva; \
	else echo "korva is not built yet; the modules are in $(BUILD)/bin"; fi

test: build
	cd $(BUILD) && ctest --output-on-failure --timeout 600 -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

# The deck fuzz target for FUZZ_SECONDS (default 60), built with clang.
fuzz:
	tests/fuzz/run.sh

clean:
	rm -rf $(BUILD)
