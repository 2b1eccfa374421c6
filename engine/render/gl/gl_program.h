#pragma once
// A linked GL shader program from vertex and fragment source; compile errors go to the log.
#include <epoxy/gl.h>

namespace engine {

class GlProgram {
public:
    GlProgram() = default;
    GlProgram(const char* vertex, const char* fragment);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    bool valid() const { return id_ != 0; }
    GLuint id() const { return id_; }
    GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }

private:
    GLuint id_ = 0;
};

}  // namespace engine
