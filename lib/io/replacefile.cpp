// Write beside, then rename: the one way every program here replaces a file.
#include "io/replacefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace korva {

namespace {

// Names tried for the new file before giving up (one left by a run that was
// killed may stand in the way of the first).
constexpr int kTempNames = 100;

}  // namespace

Replacement::Replacement(std::string name, OnFailure onfailure)
    : name_(std::move(name)), target_(name_), onfailure_(onfailure) {
  struct stat st {};
  if (::lstat(target_.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    std::error_code ec;
    const auto resolved = std::filesystem::weakly_canonical(target_, ec);
    if (!ec) target_ = resolved.string();
  }
  bool keepmode = false;
  if (::stat(target_.c_str(), &st) == 0) {
    if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode) || S_ISSOCK(st.st_mode)) {
      direct_ = true;
      fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd_ < 0) fail(errno);
      else created_ = true;
      return;
    }
    keepmode = S_ISREG(st.st_mode);
  }
  const std::string stem = target_ + "." + std::to_string(::getpid());
  for (int k = 0; k < kTempNames; ++k) {
    temp_ = stem;
    if (k > 0) temp_.append("-").append(std::to_string(k));
    temp_.append(".new");
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd_ >= 0 || errno != EEXIST) break;
  }
  if (fd_ < 0) {
    const int err = errno;
    temp_.clear();
    fail(err);
    return;
  }
  created_ = true;
  // The table or listing keeps the permissions its older self had.
  if (keepmode) ::fchmod(fd_, st.st_mode & 07777);
}

Replacement::~Replacement() {
  if (!committed_ && error_.empty()) fail(0);
}

void Replacement::fail(int err) {
  if (err != 0 && error_.empty()) error_ = std::strerror(err);
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (direct_) return;  // nothing to take back
  if (!temp_.empty()) std::remove(temp_.c_str());
  temp_.clear();
  if (onfailure_ == OnFailure::remove_old) std::remove(target_.c_str());
}

bool Replacement::write(std::string_view text) {
  if (fd_ < 0) return false;
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool Replacement::commit() {
  if (fd_ < 0) return false;
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) {
    fail(errno);
    return false;
  }
  if (!direct_ && std::rename(temp_.c_str(), target_.c_str()) != 0) {
    fail(errno);
    return false;
  }
  temp_.clear();
  committed_ = true;
  return true;
}

std::string replacefile(const std::string& name, std::string_view text) {
  Replacement r(name, OnFailure::remove_old);
  if (r.write(text) && r.commit()) return "";
  return name + " " + r.failedstep() + ": " + r.error();
}

}  // namespace korva
