#pragma once
// The tutorial, the help scene's one layer ("ccb/Help.ccbi", class "helpdialog"): four help pages
// side by side behind a window, moved by horizontal swipes and snapped to the nearest page, with a
// page indicator and a caption that follow the page. The close button plays "helpDown" and then
// returns to the main menu.
//
// The pages, the indicators and the background are built in code; the layout gives the frame, the
// close button ("btnclose") and the caption ("helpstring"). The layer takes every touch ahead of the
// close button and hands the button the touches that begin on it, so a swipe that starts on the
// button still scrolls.
//
// The layer registry hands the layer the layout's animation manager right after the read. Without it
// the close button only hides the pages: nothing would ever return.
#include "Help/HelpPageWindow.h"
#include "Shell/LayoutAnimationOwner.h"
#include "Shell/LayoutBoundLayer.h"
#include "Shell/VelLayerLoader.h"
#include "engine/layout/LayoutAnimationManager.h"
#include "engine/scene/ControlButton.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"

class TutorialLayer : public LayoutBoundLayer<TutorialLayer>, public LayoutAnimationOwner {
public:
    static constexpr int kPageCount = 4;
    static constexpr float kPageWidth = 640;
    // Points per second at which the pages glide to where the swipe left them.
    static constexpr float kScrollSpeed = 1500;
    static constexpr float kSwipeFactor = 1.6f;
    static constexpr int kTouchPriority = -127;
    static constexpr int kReturnToMenu = 1;
    // The window, in design points, and the band of heights in which a drag scrolls.
    static constexpr float kWindowX = 116, kWindowY = 295, kWindowWidth = 420, kWindowHeight = 430;
    static constexpr float kBandHalfHeight = 205;

    // The window in whole output pixels for a frame of `frame` pixels, fitted like the design
    // resolution (show-all); x and y from the bottom-left.
    struct PixelRect {
        int x, y, width, height;
        bool operator==(const PixelRect& other) const {
            return x == other.x && y == other.y && width == other.width && height == other.height;
        }
    };
    static PixelRect clipRectInPixels(const engine::Size& frame);

    static const LayoutTable<TutorialLayer>& layoutTable();
    ~TutorialLayer() override;
    bool init() override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
    void keyBackClicked() override {}
    void keyMenuClicked() override {}

    // Takes the layout's animation manager; its timelines' completions come to animationCallBack.
    void setAnimationManager(engine::LayoutAnimationManager* manager) override;
    engine::LayoutAnimationManager* getAnimationManager() const { return m_animationManager.get(); }
    void animationCallBack();

    void onPressReturn(engine::Ref* sender);
    void doReturn();

    void update(float dt) override;
    void showTutorial();
    // Snaps the target to the nearest page and makes that page current.
    void posAutoFit();
    void showContent(bool visible);

    bool ccTouchBegan(engine::Touch* touch) override;
    void ccTouchMoved(engine::Touch* touch) override;
    void ccTouchEnded(engine::Touch* touch) override;
    void ccTouchCancelled(engine::Touch* touch) override;

    int getPageIndex() const { return m_pageIndex; }
    float getScrollOffset() const { return m_scrollOffset; }
    float getTargetOffset() const { return m_targetOffset; }
    int getFollowOnCode() const { return m_followOnCode; }
    bool isClosing() const { return m_closing; }
    engine::Node* getPage(int index) const { return m_pages[index].get(); }
    engine::Sprite* getIndicator(int index) const { return m_indicators[index].get(); }
    engine::ControlButton* getCloseButton() const { return m_closeButton.get(); }
    engine::LabelTTF* getCaption() const { return m_caption.get(); }
    HelpPageWindow* getPageWindow() const { return m_window.get(); }

private:
    friend Pattern;
    TutorialLayer() = default;

    void readPages();

    engine::RefPtr<engine::Node> m_pages[kPageCount];
    engine::RefPtr<engine::Sprite> m_indicators[kPageCount];
    engine::RefPtr<HelpPageWindow> m_window;
    engine::RefPtr<engine::ControlButton> m_closeButton;
    engine::RefPtr<engine::LabelTTF> m_caption;
    engine::RefPtr<engine::LayoutAnimationManager> m_animationManager;
    int m_pageIndex = 0;
    float m_scrollOffset = 0;
    float m_targetOffset = 0;
    int m_followOnCode = 0;
    bool m_closing = false;
    bool m_buttonTouch = false;
};

class TutorialLayerLoader : public VelLayerLoader<TutorialLayer, TutorialLayerLoader> {};
