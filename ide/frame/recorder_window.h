// The keystroke recorder's hooks over "VESK.RCD" (recorder.h): false, with
// the error shown, when the file or the hook cannot be had.
#pragma once

namespace vesk {

bool StartRecording();
void StopRecording();
bool StartPlayback();
void StopPlayback();

}  // namespace vesk
