// The start-up benchmark's peer: a bare SDL2 window with an OpenGL 3.3 core context that draws
// one frame (a cleared back buffer and one shaded triangle) and ends. It writes the milliseconds
// from its main to the presented frame into the file named by its argument.
#include "BarePeerWindow.h"

#include <epoxy/gl.h>

namespace {

const char kVertexShader[] = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
void main() { gl_Position = vec4(aPosition, 0.0, 1.0); }
)";
const char kFragmentShader[] = R"(#version 330 core
out vec4 oColor;
void main() { oColor = vec4(1.0, 0.5, 0.0, 1.0); }
)";

GLuint Shader(GLenum type, const char* source)
{
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

} // namespace

int main(int argc, char** argv)
{
    const auto start = std::chrono::steady_clock::now();
    barepeer::SWindow w;
    if (argc < 2 || !barepeer::Open(w))
        return 1;
    const GLuint program = glCreateProgram();
    glAttachShader(program, Shader(GL_VERTEX_SHADER, kVertexShader));
    glAttachShader(program, Shader(GL_FRAGMENT_SHADER, kFragmentShader));
    glLinkProgram(program);
    const float triangle[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.0f, 0.5f};
    GLuint vao = 0, vbo = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(triangle), triangle, GL_STATIC_DRAW);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(0);
    glViewport(0, 0, 1366, 768);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(program);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    return barepeer::PresentAndEnd(w, start, argv[1]);
}
