/*
 * Produces the GLSL of the OpenGL device's programs and turns it into linked programs.
 * BuildGlProgram is the usual path: it asks CGlProgramCache for a key from both sources and loads
 * a kept binary if there is one; only on a miss does it compile the fragment stage, link it
 * through LinkGlProgram and store the result under that key. Both paths end in SetGlSamplerUnits.
 * MakeGlslCode and GlslFromCode pack and unpack fragment source as the DWORD code handed to
 * CreatePixelShader.
 */
#include "platform/d3d9/DriverAllocations.h"
#include "platform/d3d9/GlShaders.h"
#include "platform/d3d9/GlProgramCache.h"

#include <cstring>
#include <string>
#include <epoxy/gl.h>

namespace lv::platform {

const char* GlVertexShaderSource(bool affine)
{
    // Direct3D puts pixel centres on integer coordinates, OpenGL half a pixel further on.
    // Rows are kept in Direct3D order (top first) in every render target, so y is not flipped.
    // Every vertex has w = 1, so interpolating without the perspective division gives the same
    // values; the fixed-function programs say so, and the rasteriser then skips a reciprocal and
    // a product per input at every pixel. Pixel shaders declare their inputs plainly, and a
    // program's two stages must agree, so theirs keeps the default.
#define LV_GL_VERTEX_SHADER(QUALIFIER)                                                                 \
    "#version 330 core\n"                                                                              \
    "layout(location = 0) in vec4 aPosition;\n"                                                        \
    "layout(location = 1) in vec4 aDiffuse;\n"                                                         \
    "layout(location = 2) in vec4 aSpecular;\n"                                                        \
    "layout(location = 3) in vec2 aTexCoord;\n"                                                        \
    "uniform vec2 uTargetSize;\n" QUALIFIER "out vec4 vDiffuse;\n" QUALIFIER "out vec4 vSpecular;\n"     \
    QUALIFIER "out vec2 vTexCoord;\n"                                                                   \
    "void main()\n"                                                                                    \
    "{\n"                                                                                              \
    "    gl_Position = vec4((aPosition.xy + 0.5) / uTargetSize * 2.0 - 1.0, 0.0, 1.0);\n"               \
    "    vDiffuse = aDiffuse;\n"                                                                       \
    "    vSpecular = aSpecular;\n"                                                                     \
    "    vTexCoord = aTexCoord;\n"                                                                     \
    "}\n"
    // Adjacent literals are pasted into one string, so both sources are fixed at compile time and
    // differ only in the qualifier. For example, pixel x = 0 of a 640-wide target maps to (0 +
    // 0.5) / 640 * 2 - 1 = -0.9984, the centre of that column in clip space.
    static const char* const kPlain = LV_GL_VERTEX_SHADER("");
    static const char* const kAffine = LV_GL_VERTEX_SHADER("noperspective ");
#undef LV_GL_VERTEX_SHADER
    return affine ? kAffine : kPlain;
}

std::string GlFixedFunctionShaderSource(bool textured, const DWORD colorStage[3], const DWORD alphaStage[3])
{
    // Formats one stage's operation, first argument and second argument as a GLSL literal: {4, 2,
    // 0} becomes ivec3(4, 2, 0). In the shader, operation 2 picks the first argument, 3 the second
    // and 4 multiplies them. An argument whose low four bits are 2 is the texel. With colour
    // operation 1, both colour and alpha are the diffuse colour.
    auto stage = [](const DWORD values[3]) {
        return "ivec3(" + std::to_string(values[0]) + ", " + std::to_string(values[1]) + ", " +
               std::to_string(values[2]) + ")";
    };
    // Without a texture the TEXTURE argument is white, so an untextured MODULATE gives the diffuse
    // colour.
    return std::string("#version 330 core\n") + "const bool kTextured = " + (textured ? "true" : "false") +
           ";\nconst ivec3 kColorStage = " + stage(colorStage) + ";\nconst ivec3 kAlphaStage = " +
           stage(alphaStage) + ";\n" + R"(noperspective in vec4 vDiffuse;
noperspective in vec4 vSpecular;
noperspective in vec2 vTexCoord;
uniform sampler2D s0;
out vec4 oColor;
vec4 Argument(int arg, vec4 texel)
{
    return (arg & 15) == 2 ? texel : vDiffuse;
}
vec4 Combine(ivec3 stage, vec4 texel)
{
    vec4 a = Argument(stage.y, texel);
    vec4 b = Argument(stage.z, texel);
    if (stage.x == 2) return a;
    if (stage.x == 3) return b;
    if (stage.x == 4) return a * b;
    return vDiffuse;
}
void main()
{
    vec4 texel = kTextured ? texture(s0, vTexCoord) : vec4(1.0);
    vec4 colour = Combine(kColorStage, texel);
    // Disabling the colour operation of stage 0 disables the whole stage.
    float alpha = kColorStage.x == 1 ? vDiffuse.a : Combine(kAlphaStage, texel).a;
    oColor = vec4(colour.rgb, alpha);
}
)";
}

unsigned CompileGlShader(unsigned type, const std::string& source, std::string& log)
{
    const GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    {
        const CDriverAllocations driver;
        glCompileShader(shader);
    }
    GLint ok = 0, length = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the terminating NUL. The loop below strips it along with any
    // trailing newlines, so "warning\n\0" becomes "warning". The log is filled on success too, so
    // warnings reach the caller.
    log.assign(size_t(length > 0 ? length : 0), '\0');
    if (length > 0)
        glGetShaderInfoLog(shader, length, nullptr, log.data());
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n'))
        log.pop_back();
    // A failed shader is deleted here, so the caller owns only a nonzero result.
    if (!ok) {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

unsigned LinkGlProgram(unsigned fragmentShader, std::string& log, bool affine)
{
    // On failure here, log holds the vertex compiler's log and no program object exists yet.
    const GLuint vertex = CompileGlShader(GL_VERTEX_SHADER, GlVertexShaderSource(affine), log);
    if (!vertex)
        return 0;
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragmentShader);
    // Some drivers hand out a linked program's binary (see GlProgramCache.h) only when asked first.
    glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    {
        const CDriverAllocations driver;
        glLinkProgram(program);
    }
    // Once linked, the program no longer needs its shaders. Only the vertex stage, made here, is
    // deleted; the fragment shader stays the caller's.
    glDetachShader(program, vertex);
    glDetachShader(program, fragmentShader);
    glDeleteShader(vertex);
    GLint ok = 0, length = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    // Replaces any compile log with the linker's, trimmed the same way.
    log.assign(size_t(length > 0 ? length : 0), '\0');
    if (length > 0)
        glGetProgramInfoLog(program, length, nullptr, log.data());
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n'))
        log.pop_back();
    if (!ok) {
        glDeleteProgram(program);
        return 0;
    }
    SetGlSamplerUnits(program);
    return program;
}

unsigned BuildGlProgram(const std::string& fragmentSource, bool affine, std::string& log)
{
    // With the cache off or no driver binaries the key is 0, so Load returns 0 and Store does
    // nothing: the program is compiled every time.
    const u64 key = CGlProgramCache::KeyFor(GlVertexShaderSource(affine), fragmentSource);
    if (const GLuint kept = CGlProgramCache::Load(key)) {
        // A loaded binary never passes through LinkGlProgram, and its uniforms start at their
        // defaults, so its sampler units are set here.
        SetGlSamplerUnits(kept);
        return kept;
    }
    const GLuint fragment = CompileGlShader(GL_FRAGMENT_SHADER, fragmentSource, log);
    if (!fragment)
        return 0;
    const GLuint program = LinkGlProgram(fragment, log, affine);
    // LinkGlProgram has already detached the fragment shader, so deleting it here frees it whether
    // or not the link succeeded.
    glDeleteShader(fragment);
    if (program)
        CGlProgramCache::Store(program, key);
    return program;
}

void SetGlSamplerUnits(unsigned program)
{
    GLint previous = 0;
    // glUniform acts on the program in use, so that program is swapped in and the previous one is
    // put back. A sampler the program lacks has location -1, which glUniform1i ignores.
    glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "s0"), 0);
    glUniform1i(glGetUniformLocation(program, "s1"), 1);
    glUseProgram(GLuint(previous));
}

std::vector<DWORD> MakeGlslCode(std::string_view source)
{
    // The layout is two header words, then the source plus its NUL rounded up to whole DWORDs. The
    // vector is zero-filled, so the NUL and padding are already in place. Example: a 5-byte source
    // takes (5 + 1 + 3) / 4 = 2 words, 4 in all.
    std::vector<DWORD> code(2 + (source.size() + 1 + 3) / 4, 0);
    code[0] = kGlslCodeMagic;
    code[1] = DWORD(source.size());
    std::memcpy(code.data() + 2, source.data(), source.size());
    return code;
}

const char* GlslFromCode(const DWORD* code)
{
    // Only the magic is checked and the length word is not read. The text ends at the NUL that
    // MakeGlslCode leaves after it.
    if (!code || code[0] != kGlslCodeMagic)
        return nullptr;
    return reinterpret_cast<const char*>(code + 2);
}

} // namespace lv::platform
