#pragma once
// A linked GL shader program from vertex and fragment source; compile errors go to the log.
#include <epoxy/gl.h>

#include <cstddef>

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

// Enables float attribute `index` of the bound vertex array, read from the bound array buffer.
inline void floatAttribute(GLuint index, GLint count, std::size_t stride, std::size_t offset,
                           GLuint divisor = 0) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                          reinterpret_cast<const void*>(offset));
    if (divisor) glVertexAttribDivisor(index, divisor);
}

}  // namespace engine
