#pragma once
// The client's command line. Options are words after "/" or "-" (compared exactly);
// each but "s" takes the next parameter as its value:
//
//   /DIS file  /DRW file  /DEP file   the three files of a plot the print tool hands over
//   /USR name  /PAS password          sign in without the login dialog
//   /NEWUSER name  /NEWDEPT name      identity and department used instead of the user's own
//   /NEWKIND kind  /NEWPATTERN name   plot kind and distribution pattern chosen at first
//   /s                                in hand-over mode: no CSV search
//
// Start mode 1 (a handed-over plot) holds only when DIS, DRW, DEP, USR and PAS are all
// non-empty. A parameter that is no option and follows no option is kept as a plain
// parameter; an unknown option word is ignored.

#include <string>
#include <vector>

namespace client {

class CNUXCommandLineInfo {
public:
    enum Option { kDIS, kDRW, kDEP, kUSR, kPAS, kNEWUSER, kNEWDEPT, kNEWKIND, kNEWPATTERN, kOptionCount };

    // The arguments after the program name.
    void Parse(const std::vector<std::string>& arguments);
    // One parameter: flag is true for an option word (given without its "/" or "-").
    void ParseParam(const std::string& parameter, bool flag);

    const std::string& Value(Option option) const { return m_values[option]; }
    const std::string& GetNewUser() const { return m_values[kNEWUSER]; }
    const std::string& GetNewDept() const { return m_values[kNEWDEPT]; }
    const std::string& GetNewKind() const { return m_values[kNEWKIND]; }
    const std::string& GetNewPattern() const { return m_values[kNEWPATTERN]; }
    // 1 unless "s" was given.
    int CsvSearchFlag() const { return m_csvSearchFlag; }
    // 1 when the five plot options are all there.
    int AllPlotOptionsGiven() const { return m_allPlotOptions; }
    const std::vector<std::string>& PlainParameters() const { return m_plainParameters; }

    static constexpr const char* kOptionWords[kOptionCount] = {"DIS",     "DRW",     "DEP",     "USR",       "PAS",
                                                               "NEWUSER", "NEWDEPT", "NEWKIND", "NEWPATTERN"};
    static constexpr const char* kNoCsvSearchWord = "s";

private:
    int m_pendingOption = -1;
    int m_allPlotOptions = 0;
    std::string m_values[kOptionCount];
    int m_csvSearchFlag = 1;
    std::vector<std::string> m_plainParameters;
};

}  // namespace client
