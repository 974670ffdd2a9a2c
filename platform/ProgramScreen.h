// Which terminal shows the program's screen, for the writers below the display that must not draw
// over it: standard error waits while the screen is shown on its terminal. The display says when it
// takes a terminal for the screen and when it gives it back.
#pragma once

namespace Platform {

// The program's screen is now shown on the terminal open on `fd`.
void programScreenShown(int fd);
// The program's screen is no longer shown (the terminal it was on is given back).
void programScreenGivenBack();

// True while the program's screen is shown on the terminal that `fd` is open on.
bool programScreenShownOn(int fd);

}  // namespace Platform
