/*
 * Compiles GLSL text, from memory or from a file, into one GL shader object that lives as long as
 * this object. File text is first read whole into memory and then takes the same path as text
 * passed in directly.
 */
#include "NPShader.h"

#include <GLES2/gl2.h>

#include <cstring>
#include <vector>

#include "NPFile.h"
#include "r3aFile.h"

NP_IMPLEMENT_RTTI(NPShader, NPObjectRef)

NPShader::NPShader(uint32_t glType) : mShader(glCreateShader(glType)), mCompiled(false) {}

NPShader::~NPShader() {
    if (mShader != 0) {
        glDeleteShader(mShader);
    }
}

bool NPShader::CompilerFromText(const char* text) {
    // Cleared first, so a failed call cannot leave the result of an earlier compile standing.
    mCompiled = false;
    if (mShader == 0 || text == nullptr) {
        return false;
    }
    glShaderSource(mShader, 1, &text, nullptr);
    glCompileShader(mShader);
    GLint status = GL_FALSE;
    glGetShaderiv(mShader, GL_COMPILE_STATUS, &status);
    mCompiled = status == GL_TRUE;
    return mCompiled;
}

bool NPShader::CompilerFromFile(const std::string& fileName) {
    std::string text;
    // When reading fails, the shader object and its compiled flag stay as they were.
    if (ReadFile(fileName, text) != FileRead) {
        return false;
    }
    return CompilerFromText(text.c_str());
}

NPShader::FileStatus NPShader::ReadFile(const std::string& fileName, std::string& text) {
    NPFile file;
    if (!file.Open(fileName, NPFile::OpenRead, R3A_UPDATE_FOLDER)) {
        return FileMissing;
    }
    const uint64_t size = file.Size();
    // Checked on the 64-bit size, before the casts below narrow it.
    if (size > kMaxFileSize) {
        return FileTooLarge;
    }
    // The extra byte leaves room for the terminator even when the whole file is read and got
    // equals size.
    std::vector<char> bytes(static_cast<size_t>(size) + 1, '\0');
    const uint32_t got = file.Read(bytes.data(), static_cast<uint32_t>(size));
    file.Close();
    // The text ends at the first zero byte or at the end of what was read.
    bytes[got] = '\0';
    text.assign(bytes.data());
    return FileRead;
}

std::string NPShader::GetInfoLog() const {
    if (mShader == 0) {
        return std::string();
    }
    // GL counts the terminator in this length and reports 0 when there is no log.
    GLint length = 0;
    glGetShaderiv(mShader, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0) {
        return std::string();
    }
    std::vector<char> log(static_cast<size_t>(length) + 1, '\0');
    glGetShaderInfoLog(mShader, length, nullptr, log.data());
    return std::string(log.data());
}
