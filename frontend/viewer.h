// The listing viewer: loads a text file as lines and shows it in a numbered,
// scrolling list until the user presses Enter or Escape.
#pragma once

namespace korva {

void viewfile(const char* name);

}  // namespace korva
