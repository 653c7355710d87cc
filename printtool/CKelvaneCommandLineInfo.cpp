/*
 * Parses the command line in one pass as a small state machine. -U, -P and -F set a pending slot
 * that the next non-option argument fills. The flags set their booleans at once. A stray value, an
 * unknown option, or an option while a value is owed clears m_valid. Check is meant to be called
 * after every argument is parsed.
 */
#include "CKelvaneCommandLineInfo.h"

#include <filesystem>
#include <system_error>

#include "PlotFolderScan.h"
#include "twplatform/CommandLine.h"

void CKelvaneCommandLineInfo::ParseCommandLine(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) ParseParam(argument);
}

void CKelvaneCommandLineInfo::ParseParam(std::string_view argument) {
    // Only these words count as options, so "/home/u/plan.xml" reaches ParseValue_ as a value.
    if (twplatform::isOptionArgument(argument, {"S", "U", "P", "F", "b", "s", "e"})) {
        ParseOption_(twplatform::optionWord(argument));
    } else {
        ParseValue_(argument);
    }
}

void CKelvaneCommandLineInfo::ParseOption_(std::string_view word) {
    // An option while a value is still owed spoils the line, but is taken all the same.
    if (m_pending != Pending::None) {
        m_valid = false;
        m_pending = Pending::None;
    }
    if (word == "S") {
        m_printToolCall = true;
    } else if (word == "U") {
        m_pending = Pending::User;
    } else if (word == "P") {
        m_pending = Pending::Password;
    } else if (word == "F") {
        m_pending = Pending::File;
    } else if (word == "b") {
        m_handOver = true;
    } else if (word == "s") {
        m_quiet = false;
    } else if (word == "e") {
        m_showErrors = true;
    } else {
        m_valid = false;
    }
}

// A value with nothing pending, such as "plan.xml" after "-S", spoils the line; every value clears
// the pending slot.
void CKelvaneCommandLineInfo::ParseValue_(std::string_view value) {
    switch (m_pending) {
        case Pending::User: m_user = value; break;
        case Pending::Password: m_password = value; break;
        case Pending::File: SetPlotFile_(value); break;
        case Pending::None: m_valid = false; break;
    }
    m_pending = Pending::None;
}

void CKelvaneCommandLineInfo::SetPlotFile_(std::string_view value) {
    m_plotFile = value;
    std::error_code ec;
    // A path that is not a directory, or whose check fails, stays as the plot file as given.
    if (value.empty() || !std::filesystem::is_directory(std::filesystem::path(value), ec)) return;

    m_plotFolder = value;
    // Ensures the folder ends in "/", so "/data/plots" becomes "/data/plots/" and its first plot
    // file "a.xml" gives "/data/plots/a.xml".
    if (m_plotFolder.back() != '/') m_plotFolder += '/';
    // When the folder holds no plot file, m_plotFile keeps the folder path itself.
    if (const auto first = firstPlotFileName(m_plotFolder)) m_plotFile = m_plotFolder + *first;
}

std::string CKelvaneCommandLineInfo::Check() const {
    if (!m_valid) return kInvalidMessage;
    // The invalid message takes precedence; otherwise user, password, plot file and -S must all be
    // present.
    if (m_user.empty() || m_password.empty() || m_plotFile.empty() || !m_printToolCall) return kIncompleteMessage;
    return {};
}
