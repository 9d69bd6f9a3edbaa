// The coloured message box: a text with colour codes (drawn in the text
// palette of settings_forms.h), sized to the text, with "&OK" or "&OK" and
// "&More". Both programs show it; InitClrMess at start-up.
#pragma once
#include <windows.h>

#include <initializer_list>
#include <string>
#include <string_view>

namespace vy {

void InitClrMess();
// The box over `owner` (the frame when null), titled "Info" when no title
// is given: 1 when "&More" was pressed.
int ShowClrMess(HWND owner, bool icon, bool twobuttons, const char* title, std::string_view text);
int ClrMessage(HWND owner, bool icon, bool twobuttons, const char* title, std::initializer_list<std::string_view> texts);
// The text, codes included, of a coloured box that is up ("" for any
// other window): it draws its text itself, with no controls to read.
std::string ClrMessageText(HWND box);

}  // namespace vy
