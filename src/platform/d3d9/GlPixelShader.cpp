/*
 * Wraps a GL program built from a pixel shader's code as a Direct3D pixel shader. Create turns the
 * code into GLSL and builds it on the shared context. The object keeps the program and its
 * uTargetSize uniform location, and deletes the program when the last reference is released.
 */
#include "platform/d3d9/GlPixelShader.h"

#include "platform/PlatformLog.h"
#include "platform/d3d9/GlShaders.h"

#include <epoxy/gl.h>
#include <string>

namespace lv::platform {

HRESULT CGlPixelShader::Create(const std::shared_ptr<CGlContext>& context, const DWORD* code,
                               CGlPixelShader** shader)
{
    const char* source = GlslFromCode(code);
    if (!shader || !source)
        return D3DERR_INVALIDCALL;
    // GL calls act on the current context, so it is made current before the build.
    context->MakeCurrent();
    std::string log;
    const GLuint program = BuildGlProgram(source, false, log);
    if (!program) {
        Log("graphics", 3, "CreatePixelShader: %s", log.c_str());
        return D3DERR_INVALIDCALL;
    }
    *shader = new CGlPixelShader(context, program);
    return D3D_OK;
}

CGlPixelShader::CGlPixelShader(const std::shared_ptr<CGlContext>& context, unsigned program)
    : m_Context(context), m_Program(program), m_TargetSizeLocation(glGetUniformLocation(program, "uTargetSize"))
{
}

CGlPixelShader::~CGlPixelShader()
{
    m_Context->MakeCurrent();
    // The context's remembered bindings may name this program, so they are dropped before it goes.
    m_Context->ForgetBindings();
    glDeleteProgram(m_Program);
}

ULONG CGlPixelShader::Release()
{
    const ULONG refs = --m_Refs;
    if (refs == 0)
        delete this;
    return refs;
}

void CGlPixelShader::SetTargetSize(UINT width, UINT height)
{
    // Issues glUniform2f only when the size changes. The call sets the uniform on the current
    // program, so the caller must have bound this one.
    if (width == m_TargetWidth && height == m_TargetHeight)
        return;
    m_TargetWidth = width;
    m_TargetHeight = height;
    glUniform2f(m_TargetSizeLocation, float(width), float(height));
}

} // namespace lv::platform
