#pragma once
// The print tool's command line:
//
//   TarnwickPrint -S -U <user> -P <password> -F <plot file or folder> [-b] [-s] [-e]
//
// An argument is an option when it begins with "-", or when it is "/" followed exactly
// by an option word (so "/S" works like "-S" while "/home/u/plan.xml" is a value).
// Option words are single letters and case matters ("s" is not "S").

#include <string>
#include <string_view>
#include <vector>

class CKelvaneCommandLineInfo {
public:
    void ParseCommandLine(const std::vector<std::string>& arguments);
    // One argument, in order.
    void ParseParam(std::string_view argument);

    // The message of the check after parsing; empty when the command line is usable.
    std::string Check() const;

    bool IsValid() const { return m_valid; }
    bool IsPrintToolCall() const { return m_printToolCall; }
    const std::string& GetUser() const { return m_user; }
    const std::string& GetPassword() const { return m_password; }
    // The plot file; for a folder, its first plot file when it holds any.
    const std::string& GetPlotFile() const { return m_plotFile; }
    // The folder that -F named (ending in "/"), empty when it named something else.
    const std::string& GetPlotFolder() const { return m_plotFolder; }
    bool IsHandOver() const { return m_handOver; }
    bool IsQuiet() const { return m_quiet; }
    bool IsShowErrors() const { return m_showErrors; }

    static constexpr const char* kInvalidMessage =
        "コマンドライン引数のオプションに誤りがあります。操作説明書を確認してください。";
    static constexpr const char* kIncompleteMessage =
        "コマンドライン引数のオプションが不足しています。操作説明書を確認してください。";

private:
    enum class Pending { None, User, Password, File };

    void ParseOption_(std::string_view word);
    void ParseValue_(std::string_view value);
    void SetPlotFile_(std::string_view value);

    Pending m_pending = Pending::None;
    bool m_printToolCall = false;
    bool m_handOver = false;
    bool m_quiet = true;
    bool m_showErrors = false;
    std::string m_plotFile;
    std::string m_plotFolder;
    std::string m_user;
    std::string m_password;
    bool m_valid = true;
};
