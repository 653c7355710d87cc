#pragma once
// Failures of the DAV layer and of everything built on it. GfxException and
// GfxSocketException share a base but not each other, so a handler written for
// one never catches the other. Thrown by value, caught by reference.

#include <exception>
#include <string>

class GfxObject {
public:
    virtual ~GfxObject() = default;
};

class GfxExceptionBase : public GfxObject, public std::exception {
public:
    // The handler that reportError hands the message to (code, message, format).
    using ErrorMessageHandler = void (*)(int code, const char* message, int format);

    GfxExceptionBase(long code, std::string message, std::string sourceFile, int line);
    ~GfxExceptionBase() override;
    GfxExceptionBase(const GfxExceptionBase&) = default;
    GfxExceptionBase& operator=(const GfxExceptionBase&) = default;

    const char* getErrorMessage() const noexcept { return m_message.c_str(); }
    long getErrno() const noexcept { return m_code; }
    const std::string& getSourceFile() const noexcept { return m_sourceFile; }
    int getLine() const noexcept { return m_line; }

    // 0: the message as given; 1: the same, marked as already formatted for people.
    void setErrorMessageFormat(int format) noexcept { m_format = format; }
    int getErrorMessageFormat() const noexcept { return m_format; }
    void setErrorMessageHandle(ErrorMessageHandler handler) noexcept { m_handler = handler; }
    ErrorMessageHandler getErrorMessageHandle() const noexcept { return m_handler; }

    // 1 for GfxException, 2 for GfxSocketException.
    virtual int getExceptionType() const noexcept = 0;

    // Hands the message to the installed handler, else shows it as a message box.
    void reportError() const;

    const char* what() const noexcept override { return m_message.c_str(); }

private:
    long m_code;
    std::string m_message;
    std::string m_sourceFile;
    int m_line;
    int m_format = 0;
    ErrorMessageHandler m_handler = nullptr;
};

class GfxException : public GfxExceptionBase {
public:
    using GfxExceptionBase::GfxExceptionBase;
    int getExceptionType() const noexcept override { return 1; }
};

class GfxSocketException : public GfxExceptionBase {
public:
    using GfxExceptionBase::GfxExceptionBase;
    int getExceptionType() const noexcept override { return 2; }
};

#define GFX_THROW(code, message) throw GfxException((code), (message), __FILE__, __LINE__)
#define GFX_THROW_SOCKET(code, message) throw GfxSocketException((code), (message), __FILE__, __LINE__)
