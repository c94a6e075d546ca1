// An output file written in full or not at all: the bytes go to a new file
// beside the one named (the same folder, so that putting it in place is one
// rename on one file system), and only a commit puts it in place. Until
// then, and after any failure, the file named is as it was. The module
// programs write their listings so, and korva-batch its table.
#pragma once

#include <string>
#include <string_view>

namespace korva {

// What happens to an older file of the name when the new one fails.
enum class OnFailure : unsigned char {
  keep_old,    // left as it was (korva-batch: a table of an earlier run stays whole)
  remove_old,  // removed, so that it cannot pass for this run's (a listing)
};

class Replacement {
 public:
  // Creates the new file beside `name` (a link is followed to the file it
  // names). A FIFO, a terminal or another device is written directly: it
  // has no contents to keep and cannot be renamed over. Check ok().
  Replacement(std::string name, OnFailure onfailure);
  // Uncommitted: the new file is removed (and with remove_old, the old).
  ~Replacement();
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;

  bool ok() const { return error_.empty(); }
  // Why it failed, the system's words ("No space left on device"); empty
  // while all is well.
  const std::string& error() const { return error_; }
  // The step that failed: "cannot be created" or "could not be written".
  const char* failedstep() const { return created_ ? "could not be written" : "cannot be created"; }
  const std::string& name() const { return name_; }
  // The descriptor the bytes go to (-1 after a failure or the commit).
  int fd() const { return fd_; }

  // All of text, or false (and error()).
  bool write(std::string_view text);
  // Closes the new file and puts it in place of the old; false (and
  // error()) when that fails, and then the old file is as on_failure says.
  bool commit();

 private:
  void fail(int err);

  std::string name_;     // as given, for messages
  std::string target_;   // the file to replace (a link resolved)
  std::string temp_;     // the new file
  OnFailure onfailure_;
  bool direct_ = false;  // a device or FIFO, written as it is
  int fd_ = -1;
  bool created_ = false;
  bool committed_ = false;
  std::string error_;
};

// The whole text in place of the file `name` (remove_old on failure, as a
// listing needs). Returns "" or the message: "NAME cannot be created: WHY"
// or "NAME could not be written: WHY".
std::string replacefile(const std::string& name, std::string_view text);

}  // namespace korva
