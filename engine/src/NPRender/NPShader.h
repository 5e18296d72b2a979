#pragma once

#include <cstdint>
#include <string>

#include "NPObjectRef.h"

/// A GLSL ES shader object. NPVShader and NPPShader make the vertex and fragment kinds.
class NPShader : public NPObjectRef {
public:
    NP_DECLARE_RTTI

    /// Deletes the shader object.
    ~NPShader() override;
    NPShader(const NPShader&) = delete;
    NPShader& operator=(const NPShader&) = delete;

    /// Compiles `text` (NUL-terminated) as the single source string. True when it compiled;
    /// a failure is not logged (GetInfoLog tells why).
    bool CompilerFromText(const char* text);
    /// Reads the file through the file layer (the update folder first) up to its first zero byte
    /// or its end and compiles it. False, compiling nothing, when it cannot be opened or is larger
    /// than kMaxFileSize.
    bool CompilerFromFile(const std::string& fileName);

    /// What reading a shader file found.
    enum FileStatus {
        FileRead,
        FileMissing,  // absent from the update folder and the bundle, or not readable
        FileTooLarge, // above kMaxFileSize
    };
    /// The text of a shader file as CompilerFromFile compiles it: through the file layer (the
    /// update folder first), up to its first zero byte. `text` is set only when the file was read.
    static FileStatus ReadFile(const std::string& fileName, std::string& text);

    uint32_t GetShader() const { return mShader; }
    bool IsCompiled() const { return mCompiled; }
    /// The compiler's message for the last compile.
    std::string GetInfoLog() const;

    /// Shader files above this size are refused.
    static constexpr uint32_t kMaxFileSize = 1u << 20;

protected:
    /// `glType` is GL_VERTEX_SHADER or GL_FRAGMENT_SHADER.
    explicit NPShader(uint32_t glType);

    uint32_t mShader;
    bool mCompiled;
};
