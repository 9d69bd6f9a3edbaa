// Reading and writing the controls of a dialog, for the dialogs whose
// values are plain records: a control's text, a check box or radio button,
// a list box's lines.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace vy {

std::string fieldtext(HWND dialog, int control);
void setfield(HWND dialog, int control, const std::string& text);
bool checked(HWND dialog, int control);
void setcheck(HWND dialog, int control, bool on);
// The lines of a list box; a list box filled with lines.
std::vector<std::string> listlines(HWND dialog, int control);
void setlistlines(HWND dialog, int control, const std::vector<std::string>& lines);
// The text of a combo box's selected item (empty with none).
std::string selectedcombo(HWND dialog, int control);
// The look of a dialog whose values are plain records: grey static texts
// and background, the 3-D frame; true when the message was one of these
// (`result` holds the answer).
bool dialoglook(HWND dialog, UINT message, WPARAM wparam, INT_PTR& result);
// The help context while such a dialog is open: its own from its start,
// the one in front before it put back at its end (which ends the dialog).
void dialogopened(int help);
void dialogended(HWND dialog, INT_PTR result = 0);
// The procedure of such a dialog: its look; at its start its help context
// and then `opened`; each command (a control's id and notification code)
// handed to `command`. A dialog's procedure returns
// formdialog({help, opened, command}, dialog, message, wparam).
struct FormDialog {
    int help;
    void (*opened)(HWND dialog);
    void (*command)(HWND dialog, int id, int code);
};
INT_PTR formdialog(const FormDialog& form, HWND dialog, UINT message, WPARAM wparam);

}  // namespace vy
