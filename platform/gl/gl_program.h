#pragma once
// GlProgram: one linked GLSL ES 3.00 program. Attributes are bound by `layout(location = n)` in
// the shaders; uniforms are looked up once after linking. Made and destroyed while its context
// is current.
#include <string>

namespace platform {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram() { Reset(); }
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links; false with r_error holding the program's name and the driver's log.
    bool Build(const char* p_name, const char* p_vertexSource, const char* p_fragmentSource, std::string& r_error);
    void Reset();

    unsigned id() const { return m_id; }
    // -1 for a uniform the driver does not know (or optimised away): setting it does nothing.
    int Uniform(const char* p_name) const;

private:
    unsigned m_id = 0;
};

}  // namespace platform
