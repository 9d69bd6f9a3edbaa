// What the step-to and go-till dialogs hold: "Go Till" (GOEDIT, menu 202),
// "Step Until" (STEPEDIT, 206), and "Go To Function Entry" and "Step To
// Function Entry" (STEPTOFN, 212 and 213). Each is a plain record of its
// fields; OK checks it and builds the one command it runs.
#pragma once
#include <string>

namespace vy {

// The fields as typed (empty: not given). GOEDIT has no count, STEPEDIT no
// address, STEPTOFN only the function, the file and "Assembler".
struct StepForm {
    std::string file, function, line, address, count;
    bool assembler = false;
};

// OK's checks: the message that keeps the dialog open, "" when the form
// may run.
std::string checkstepform(const StepForm& form);
std::string checksteptofn(const StepForm& form);

// The command of the dialog opened by that menu id: "go", "step" or
// "istep" and the place.
std::string stepcommand(int menuid, const StepForm& form);

// A number as a whole, in the automatic base ("0x", "0b", a leading 0).
bool wholenumber(const std::string& text);

}  // namespace vy
