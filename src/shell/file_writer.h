// The one writer of the files the game keeps while it runs: the race and the window hand it what
// to write and go on, so that no disk, however slow, holds up a step or a picture.
#pragma once

#include <functional>

// Any thread: Job runs on the writer thread, after every job handed over before it. The writer
// starts with the first job.
void WriteLater(std::function<void()> Job);

// Waits until every job handed over so far has run, then ends the writer; a later job starts it
// again. Called once nothing else hands jobs over (the shutdown, after the game's threads have
// ended), so a record set just before F3 is still saved.
void FinishWriting();
