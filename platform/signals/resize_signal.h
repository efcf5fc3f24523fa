// SIGWINCH as an event: the handler only records that the terminal's size
// changed and wakes a waiting poll through a pipe; the key wait redraws.
#pragma once

namespace platform {

// Installs the recorder (without SA_RESTART). Call once, before the first wait.
void installResizeRecorder();

// Readable once a resize has been recorded.
int resizeWakeDescriptor();

// Whether a resize was recorded since the last call; empties the wake pipe.
bool takeResize();

}  // namespace platform
