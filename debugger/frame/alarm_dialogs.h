// The alarm dialogs of the frame's menu: 810 "Pc Alarm" (PCALRM_CONF), 811
// "Stack Alarm" (STKALRM_CONF), 812 "Memory Alarm" (MEMALRM_CONF).
#pragma once
#include <windows.h>

namespace vy {

// Opens the alarm dialog of the menu id, modal over the frame.
void ConfigAlarm(int id);

INT_PTR CALLBACK RangeAlarmDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR CALLBACK StackAlarmDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace vy
