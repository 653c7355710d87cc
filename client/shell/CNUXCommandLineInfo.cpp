/*
 * Feeds the arguments one at a time to ParseParam, which separates option words, their values and
 * plain parameters; Parse then sets start mode 1 when the five plot values are all non-empty.
 */
#include "shell/CNUXCommandLineInfo.h"

#include "twplatform/CommandLine.h"

namespace client {

namespace {

// Every word that makes "/word" an option (a leading "-" always does).
const std::initializer_list<std::string_view> kAllWords = {
    "DIS", "DRW", "DEP", "USR", "PAS", "NEWUSER", "NEWDEPT", "NEWKIND", "NEWPATTERN", "s"};

}  // namespace

void CNUXCommandLineInfo::Parse(const std::vector<std::string>& arguments) {
    for (const auto& argument : arguments) {
        const bool flag = twplatform::isOptionArgument(argument, kAllWords);
        ParseParam(flag ? std::string(twplatform::optionWord(argument)) : argument, flag);
    }
    bool all = true;
    // For example, DIS, DRW, DEP and USR without PAS gives 0.
    for (const Option option : {kDIS, kDRW, kDEP, kUSR, kPAS}) all = all && !m_values[option].empty();
    m_allPlotOptions = all ? 1 : 0;
}

void CNUXCommandLineInfo::ParseParam(const std::string& parameter, bool flag) {
    if (flag) {
        // A new option word cancels a pending one, so "/DIS /DRW x" leaves DIS empty and sets DRW
        // to x.
        m_pendingOption = -1;
        if (parameter == kNoCsvSearchWord) {
            m_csvSearchFlag = 0;
            return;
        }
        for (int option = 0; option < kOptionCount; ++option) {
            if (parameter == kOptionWords[option]) m_pendingOption = option;
        }
        return;
    }
    if (m_pendingOption >= 0) {
        // A repeated option keeps its last value.
        m_values[m_pendingOption] = parameter;
        m_pendingOption = -1;
        return;
    }
    m_plainParameters.push_back(parameter);
}

}  // namespace client
