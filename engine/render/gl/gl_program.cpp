/*
 * Turns a pair of GLSL sources into a linked GL program, or leaves the id at 0 after sending the
 * driver's message to the log. The constructor compiles both stages through a helper that returns
 * 0 on failure and links only when both succeeded, so valid() has to be tested before drawing. A
 * GL context must be current for construction and destruction.
 */
#include "engine/render/gl/gl_program.h"

#include <string>

#include "engine/core/log.h"

namespace engine {

namespace {
GLuint compile(GLenum type, const char* source) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        glGetShaderInfoLog(s, sizeof info, nullptr, info);
        Log::error(std::string("Renderer: shader does not compile: ") + info);
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

GlProgram::GlProgram(const char* vertex, const char* fragment) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertex), fs = compile(GL_FRAGMENT_SHADER, fragment);
    if (vs && fs) {
        id_ = glCreateProgram();
        glAttachShader(id_, vs);
        glAttachShader(id_, fs);
        glLinkProgram(id_);
        GLint ok = 0;
        glGetProgramiv(id_, GL_LINK_STATUS, &ok);
        if (!ok) {
            char info[1024] = {};
            glGetProgramInfoLog(id_, sizeof info, nullptr, info);
            Log::error(std::string("Renderer: shader program does not link: ") + info);
            glDeleteProgram(id_);
            id_ = 0;
        }
    }
    // A shader still attached to the program is only flagged for deletion here and goes away with
    // the program.
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
}

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

}  // namespace engine
