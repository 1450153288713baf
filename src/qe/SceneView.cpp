/*
 * Fits one scene into a view rectangle and draws it through that fit. SetViewSize, SetFitMode and
 * SetScene store their value and then call Fit. Fit recomputes m_Scale, m_OffsetX and m_OffsetY
 * from the scene's size and work area. Render, SceneToView and ViewToScene all read that one scale
 * and offset, so they agree with each other.
 */
#include "qe/SceneView.h"

#include "core/Matrix3.h"
#include "graphics/Renderer.h"
#include "qe/Scene.h"

namespace qe {

void CSceneView::SetViewSize(s32 width, s32 height)
{
    m_ViewWidth = width;
    m_ViewHeight = height;
    Fit();
}

void CSceneView::SetFitMode(s32 mode)
{
    m_FitMode = mode;
    Fit();
}

void CSceneView::SetScene(CScene* scene)
{
    // The view is emptied before Leave runs. If Leave's scripts show a scene here, m_Scene is no
    // longer null afterwards, and the check below sees that.
    if (CScene* left = TakeScene())
        left->Leave(!(scene && scene->HasFlags(CScene::kMiniscene)));
    // A scene the leave's scripts showed here is the latest word: it is not replaced unleft.
    if (scene == nullptr || m_Scene != nullptr)
        return;
    m_Scene = scene;
    // The scene is entered before Fit, and Fit reads the scene's size.
    m_Scene->Enter();
    Fit();
}

CScene* CSceneView::TakeScene()
{
    CScene* scene = m_Scene;
    m_Scene = nullptr;
    return scene;
}

void CSceneView::Fit()
{
    // With no scene the scale and offsets keep whatever values they last had.
    if (!m_Scene)
        return;
    const float sw = static_cast<float>(m_Scene->GetSize().X);
    const float sh = static_cast<float>(m_Scene->GetSize().Y);
    const float vw = static_cast<float>(m_ViewWidth);
    const float vh = static_cast<float>(m_ViewHeight);
    // An exact size match gives the identity fit, which lets Render skip the transform.
    if (m_ViewWidth == m_Scene->GetSize().X && m_ViewHeight == m_Scene->GetSize().Y)
    {
        m_Scale = CVector2(1.0f, 1.0f);
        m_OffsetX = 0;
        m_OffsetY = 0;
        return;
    }
    if (m_FitMode == kFitStretch)
    {
        // Each axis is scaled on its own. For example, an 800x600 scene in a 1024x576 view gets a
        // scale of 1.28 by 0.96.
        m_Scale = CVector2(vw / sw, vh / sh);
        m_OffsetX = 0;
        m_OffsetY = 0;
        return;
    }
    // Any other mode leaves the previous fit in place.
    if (m_FitMode != kFitWorkArea)
        return;
    const auto& area = m_Scene->GetWorkArea();
    const float ax = static_cast<float>(area.X);
    const float aw = static_cast<float>(area.Width);
    const float ah = static_cast<float>(area.Height);
    // When the view is at least as wide in proportion as the work area (0.01 of slack), the scene
    // fills the view's height and slides horizontally.
    if (vw / vh - aw / ah > -0.01f)
    {
        const float scale = vh / sh;
        m_Scale = CVector2(scale, scale);
        const float visible = vw / scale;
        // A work area as wide as the scene leaves nothing to slide: its left edge is shown.
        m_OffsetX = sw == aw ? area.X : static_cast<s32>(ax * (1.0f - (visible - aw) / (sw - aw)));
        m_OffsetY = 0;
    }
    else
    {
        const float scale = vw / sw;
        m_Scale = CVector2(scale, scale);
        m_OffsetX = area.X;
        // Integer halving centres the overflow. An odd difference rounds toward zero.
        m_OffsetY = (m_Scene->GetSize().Y - m_ViewHeight) / 2;
    }
}

void CSceneView::Render(lv::graphics::CRenderer& renderer)
{
    if (!m_Scene)
        return;
    // This matches the identity fit set by Fit, so the plain draw is used.
    if (m_Scale.X == 1.0f && m_Scale.Y == 1.0f && m_OffsetX == 0 && m_OffsetY == 0)
    {
        m_Scene->Draw(renderer);
        return;
    }
    // The push and pop keep the fit from leaking into anything drawn after the scene.
    renderer.PushTransform();
    CMatrix3 translation, scale, both;
    CMatrix3::MakeTranslation(translation, static_cast<float>(-m_OffsetX), static_cast<float>(-m_OffsetY));
    CMatrix3::MakeScale(scale, m_Scale.X, m_Scale.Y);
    translation.Multiply(both, scale);
    renderer.MultiplyTransform(both);
    m_Scene->Draw(renderer);
    renderer.PopTransform();
}

void CSceneView::Update()
{
    if (m_Scene)
        m_Scene->Update();
}

CVector2 CSceneView::SceneToView(const CVector2& point) const
{
    // Subtracts the offset and then scales. With offset 133 and scale 1.28, scene x 233 becomes
    // 128.
    return CVector2((point.X - static_cast<float>(m_OffsetX)) * m_Scale.X,
                    (point.Y - static_cast<float>(m_OffsetY)) * m_Scale.Y);
}

CVector2 CSceneView::ViewToScene(const CVector2& point) const
{
    // This is the inverse of SceneToView: 128/1.28 + 133 gives back 233.
    return CVector2(point.X / m_Scale.X + static_cast<float>(m_OffsetX),
                    point.Y / m_Scale.Y + static_cast<float>(m_OffsetY));
}

} // namespace qe
