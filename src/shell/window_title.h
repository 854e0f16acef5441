// Titles for the frame window, posted from any thread and set by the client window.
#pragma once

#include "platform/pm.h"

#include <cstdint>

// Any thread: the text (cut to 255 characters) becomes the frame's title. Every posted title
// carries its own copy, so a later call never changes a title not yet shown. Should the main
// thread fall so far behind that every copy is still waiting, the new title is dropped.
void PostTitle(const char* Text);

// Any thread: a message for the player (the course aids, the race's notices). It is posted
// like any title, and the frame-rate report leaves it up for Ticks unpaused ticks, so that a
// report due just after it does not replace it before it can be read.
void PostNotice(const char* Text);
bool NoticeHoldsTitle(int32_t Ticks);

// Where the notices are also drawn on the picture: in fullscreen, which hides the title, and
// everywhere with `notices = picture` in the preferences. The main thread says which.
void ShowNoticesOnPicture(bool Shown);
bool NoticesOnPicture();
// Any thread: the last notice posted, "" when none was.
void LastNotice(char (&Text)[256]);

// Main thread, for the title command: sets the text at TextAddress as the frame's title and
// frees its copy.
void SetPostedTitle(HWND Frame, MPARAM TextAddress);
