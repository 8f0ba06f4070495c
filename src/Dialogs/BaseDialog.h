#pragma once
// A dialog layer with the standard frame: background, title bar and title, a close and a confirm
// button. A dialog enters by moving from the back stage (off screen, below) to the front stage and
// leaves the same way. Which parts of the frame show is the style's bit set:
//   1 the close button, 2 the confirm button, 8 the title and its bar (4 means nothing).
// Hidden buttons take no touches. Subclasses give the frame its content through the four hooks; a
// subclass whose init builds no frame (a user bar) has none of these parts, and the frame's setters
// then change nothing.
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/ControlButton.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

class BaseDialog : public engine::Layer {
public:
    static const engine::Point BACK_STAGE_POSITION;
    static const engine::Point FRONT_STAGE_POSITION;
    static constexpr float kStageMoveSeconds = 0.5f;

    static constexpr int STYLE_CLOSE_BUTTON = 1;
    static constexpr int STYLE_CONFIRM_BUTTON = 2;
    static constexpr int STYLE_TITLE = 8;

    static BaseDialog* create();
    bool init() override;

    virtual void show(bool visible, bool animated);
    virtual void onShow() {}
    virtual void onHide() {}
    virtual void onConfirm() {}
    virtual void onClose() {}

    void setStyle(int style);
    int getStyle() const { return m_style; }
    // The title's visibility; the bar's too when `withBar`.
    void enableTitle(bool show, bool withBar);
    void setTitleFontSize(float size);
    // x and y are the background's horizontal and vertical scale.
    void setBGScale(const engine::Point& scale);
    engine::Node* getOwnerLayer() const { return getParent(); }
    void setBackStagePosition(const engine::Point& position) { m_backStage = position; }
    void setFrontStagePosition(const engine::Point& position) { m_frontStage = position; }
    const engine::Point& getBackStagePosition() const { return m_backStage; }
    const engine::Point& getFrontStagePosition() const { return m_frontStage; }

    void showActionCallback() { onShow(); }
    void hideActionCallback() { onHide(); }
    void onPressConfirmButton(engine::Ref* sender);
    void onPressCloseButton(engine::Ref* sender);

    engine::Sprite* getBackground() const { return m_background.get(); }
    engine::Sprite* getTitleBar() const { return m_titleBar.get(); }
    engine::LabelTTF* getTitle() const { return m_title.get(); }
    engine::ControlButton* getCloseButton() const { return m_closeButton.get(); }
    engine::ControlButton* getConfirmButton() const { return m_confirmButton.get(); }

protected:
    BaseDialog() = default;

private:
    static void showButton(engine::ControlButton* button, bool shown);

    engine::RefPtr<engine::Sprite> m_background;
    engine::RefPtr<engine::Sprite> m_titleBar;
    engine::RefPtr<engine::LabelTTF> m_title;
    engine::RefPtr<engine::ControlButton> m_closeButton;
    engine::RefPtr<engine::ControlButton> m_confirmButton;
    engine::Point m_backStage;
    engine::Point m_frontStage;
    int m_style = 0;
};
