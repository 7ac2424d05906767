/*
 * Compiles a vertex and a fragment shader, links them and keeps the program's name. Build drops
 * the old program first and sets m_id only after a successful link, so a failed Build leaves an
 * empty object and frees what it made on the way. The driver's log ends up in the error text.
 */
#include "platform/gl/gl_program.h"

#include <GLES3/gl3.h>

namespace platform {

namespace {

// The reported length counts the closing NUL, so the string is sized with it and trimmed
// afterwards.
std::string ShaderLog(GLuint p_shader) {
    GLint length = 0;
    glGetShaderiv(p_shader, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) glGetShaderInfoLog(p_shader, length, nullptr, log.data());
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
    return log;
}

// Returns 0 on failure, which GL does not use as a shader name. The null length array means the
// source must end in NUL.
GLuint Compile(GLenum p_stage, const char* p_source, const std::string& p_what, std::string& r_error) {
    const GLuint shader = glCreateShader(p_stage);
    glShaderSource(shader, 1, &p_source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        r_error = p_what + " does not compile: " + ShaderLog(shader);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

bool GlProgram::Build(const char* p_name, const char* p_vertexSource, const char* p_fragmentSource,
                      std::string& r_error) {
    Reset();
    const std::string name = std::string("Shader '") + p_name + "'";
    const GLuint vs = Compile(GL_VERTEX_SHADER, p_vertexSource, name + " (vertex)", r_error);
    if (!vs) return false;
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, p_fragmentSource, name + " (fragment)", r_error);
    if (!fs) {
        // The vertex shader has no program to own it yet, so it is freed by hand.
        glDeleteShader(vs);
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);  // kept alive by the program until it goes
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::string log(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
        if (length > 0) glGetProgramInfoLog(program, length, nullptr, log.data());
        while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
        r_error = name + " does not link: " + log;
        glDeleteProgram(program);
        return false;
    }
    m_id = program;
    return true;
}

// Clearing m_id makes a second call do nothing, and Uniform then answers -1.
void GlProgram::Reset() {
    if (m_id) glDeleteProgram(m_id);
    m_id = 0;
}

int GlProgram::Uniform(const char* p_name) const { return m_id ? glGetUniformLocation(m_id, p_name) : -1; }

}  // namespace platform
