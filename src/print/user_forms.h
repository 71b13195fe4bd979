#pragma once
// Forms the program added to printers. The printing system keeps no forms
// for programs, so they are kept in the settings, one value per printer
// under the key "PrinterForms", and in memory for the run (also when there
// are no settings, as in the command-line tool).

#include <cstdint>
#include <string>
#include <vector>

namespace orvella {

struct TUserForm {
    std::string Name;
    int32_t Width = 0;   // 0.1 mm
    int32_t Height = 0;
};

std::vector<TUserForm> UserForms(const std::string& printer);
// False when the printer already has a form of that name.
bool AddUserForm(const std::string& printer, const TUserForm& form);
// Forgets the forms kept in memory; the settings are read again on next use.
void ForgetUserForms();

// The stored value: one form per line, "name<TAB>width<TAB>height". Lines
// that do not parse, or give a size outside 1..0x7FFF, are skipped.
std::string FormatUserForms(const std::vector<TUserForm>& forms);
std::vector<TUserForm> ParseUserForms(const std::string& text);

}  // namespace orvella
