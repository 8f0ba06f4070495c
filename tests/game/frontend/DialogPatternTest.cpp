// The shared dialog pattern (binding from a declared table, the opening and closing cycle) and the
// standard dialog frame.
#include "Dialogs/BaseDialog.h"
#include "FrontendFixture.h"
#include "engine/layout/LayoutReader.h"
#include "engine/scene/Scene.h"

namespace {

// Tests the shared dialog behaviour on a small dialog of its own, read from a layout held in a
// string, and then the standard frame on a subclass that counts its hooks. The layout reader makes
// the nodes and binds them by name through the dialog's table. The reader's animation manager has
// to be handed to the dialog, because its completion callback ends the opening or closing and runs
// the handler of the follow-on code. That cycle also sets the dialog's presence, which decides
// whether its buttons take presses. The tests start a movement, run frames for its 0.25 s timeline
// and check what followed.
class PatternDialog : public DialogLayer<PatternDialog> {
public:
    static const LayoutTable<PatternDialog>& layoutTable() {
        // Built once, on the first call, and shared by all instances. The groups go by position:
        // members, selectors, operations, flags and the handlers of follow-on codes. Two selector
        // names lead to one handler here.
        static const LayoutTable<PatternDialog> table{
            {bindMember<&PatternDialog::m_title>("title"), bindMember<&PatternDialog::m_icon>("icon")},
            {bindSelector("BtnOk", &PatternDialog::onOk), bindSelector("BtnAlsoOk", &PatternDialog::onOk)},
            {bindOperation<&PatternDialog::thisLayerUp>("thisLayerUp"),
             bindOperation<&PatternDialog::showDay>("showDay")},
            {bindQuery("isBusy", &PatternDialog::isBusy)},
            {callOnCode(1, &PatternDialog::onFirst), callOnCode(2, &PatternDialog::onSecond)},
        };
        return table;
    }

    // An opening carries no code, whereas a closing takes the one that decides what happens after
    // it.
    void thisLayerUp() { openWith("Up"); }
    void thisLayerDown(int code) { closeWith("Down", code); }
    void showDay(int day) { shownDay = day; }
    bool isBusy() const { return true; }

    // Stays null when the layout's node is of another kind, so code that uses a bound member has
    // to allow for null.
    engine::RefPtr<engine::LabelTTF> m_title;
    engine::RefPtr<engine::Sprite> m_icon;
    int presses = 0, firsts = 0, seconds = 0, shownDay = 0;

private:
    // The constructor is private, so instances can be made by the class itself and this friend,
    // not directly by a test.
    friend Pattern;
    PatternDialog() = default;
    void onOk(engine::Ref*) { ++presses; }
    void onFirst() { ++firsts; }
    void onSecond() { ++seconds; }
};

// Tests register it under "PatternDialog", the class name of the layout's root node; without that
// registration the reader could not build the root as this type.
class PatternDialogLoader : public VelLayerLoader<PatternDialog, PatternDialogLoader> {};

// The title is bound to a sprite on purpose: the wrong kind must leave the member unset.
const char* kLayout = R"(<?xml version="1.0" encoding="UTF-8"?>
<layout>
  <node class="PatternDialog" size="640,960">
    <node class="Sprite" member="title"/>
    <node class="Sprite" member="icon" picture="img/mainmenu/img_icon_coin.png"/>
    <node class="ControlButton" selector="BtnOk"/>
    <node class="ControlButton" selector="BtnAlsoOk"/>
  </node>
  <timeline name="Up" length="0.25"><key node="root" property="position" time="0.25" value="0,0"/></timeline>
  <timeline name="Down" length="0.25"><key node="root" property="position" time="0.25" value="0,-1500"/></timeline>
</layout>)";

class DialogPatternTest : public FrontendFixture {
protected:
    void SetUp() override {
        FrontendFixture::SetUp();
        // The running scene is what the frames advance, so a dialog has to be added to it for its
        // timelines to play.
        m_stage = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(m_stage);
    }

    PatternDialog* readDialog() {
        VelNodeLoaderLibrary* library = VelNodeLoaderLibrary::library();
        // Registered before reading, since the reader looks up the class of each node while it
        // builds the graph.
        library->registerNodeLoader("PatternDialog", PatternDialogLoader::loader());
        library->registerDefaultNodeLoaders();
        m_reader = engine::LayoutReader::create(library);
        // A root of another type gives null here. The hand-over is then skipped and null returned,
        // which a test can assert.
        auto* dialog = dynamic_cast<PatternDialog*>(m_reader->readNodeGraphFromString(kLayout));
        if (dialog) {
            // Reading does not connect the dialog to the manager, so it is done by hand. Without
            // it the dialog would not hear that a timeline has ended.
            dialog->setAnimationManager(m_reader->getAnimationManager());
            m_stage->addChild(dialog);
        }
        return dialog;
    }

    engine::Scene* m_stage = nullptr;
    // Holds the latest reader only; a second read replaces it, so a test that needs an earlier
    // manager takes its own reference.
    engine::RefPtr<engine::LayoutReader> m_reader;
};

TEST_F(DialogPatternTest, BindsMembersOfTheirKindAndSelectorsByName) {
    PatternDialog* dialog = readDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->m_title, nullptr);  // a sprite is no label
    EXPECT_NE(dialog->m_icon, nullptr);
    for (engine::Node* child : dialog->getChildren())
        if (auto* button = dynamic_cast<engine::ControlButton*>(child))
            button->sendActionsForControlEvents(engine::ControlEvent::TouchUpInside);
    EXPECT_EQ(dialog->presses, 2);                                   // two names, one handler
    EXPECT_FALSE(dialog->onAssignMember(dialog, "Title", nullptr));  // names are case-sensitive
    EXPECT_FALSE(dialog->onAssignMember(m_stage, "icon", nullptr));  // another target is not ours
}

TEST_F(DialogPatternTest, NamedOperationsAndFlagsAreReachableWithoutTheClass) {
    PatternDialog* dialog = readDialog();
    // The calls go through the base type, as code would make them that knows a dialog only by the
    // names of its operations.
    Dialog* pattern = dialog;
    // The number is passed on to the operation. The return value tells whether the name was found
    // in the table, so "ShowDay" gives false and runs nothing.
    EXPECT_TRUE(pattern->runOperation("showDay", 4));
    EXPECT_EQ(dialog->shownDay, 4);
    EXPECT_FALSE(pattern->runOperation("ShowDay"));
    EXPECT_TRUE(pattern->queryFlag("isBusy"));
    // An unknown flag reads as false, the same answer as a known flag that is not set.
    EXPECT_FALSE(pattern->queryFlag("isIdle"));
}

TEST_F(DialogPatternTest, AnOpeningCompletesWithNothingToFollow) {
    PatternDialog* dialog = readDialog();
    // Leaves a code from an earlier closing. If the opening did not clear it, its completion would
    // run the first handler.
    dialog->setFollowOnCode(1);
    dialog->thisLayerUp();
    EXPECT_EQ(dialog->getFollowOnCode(), Dialog::kNothingFollows);
    frames(30);
    EXPECT_EQ(dialog->getAnimationManager()->getLastCompletedSequenceName(), "Up");
    EXPECT_EQ(dialog->firsts + dialog->seconds, 0);
}

TEST_F(DialogPatternTest, ASecondClosingReplacesTheCodeAndTheCallbackActsOnce) {
    PatternDialog* dialog = readDialog();
    dialog->thisLayerDown(1);
    // Five of the timeline's 15 frames, so the second call arrives while the first closing is
    // still under way.
    frames(5);
    dialog->thisLayerDown(2);
    frames(40);
    EXPECT_EQ(dialog->firsts, 0);
    // One call for two closings: the replaced one neither runs its own handler nor makes the
    // second handler run twice.
    EXPECT_EQ(dialog->seconds, 1);
    EXPECT_EQ(dialog->getFollowOnCode(), 2);  // the callback leaves the code as it was
}

TEST_F(DialogPatternTest, ASecondManagerTakesTheCallbackFromTheFirst) {
    PatternDialog* dialog = readDialog();
    // A counted reference, because the dialog lets go of this manager below and the test still
    // asks it for its callback target.
    engine::RefPtr<engine::LayoutAnimationManager> first = dialog->getAnimationManager();
    PatternDialog* other = readDialog();  // its reader made a second manager from the same layout
    engine::RefPtr<engine::LayoutAnimationManager> second = other->getAnimationManager();
    dialog->setAnimationManager(second.get());
    EXPECT_EQ(dialog->getAnimationManager(), second.get());
    // The old manager must forget the dialog; otherwise a timeline ending there would still act on
    // it.
    EXPECT_EQ(first->getAnimationCompletedCallbackTarget(), nullptr);
    EXPECT_EQ(second->getAnimationCompletedCallbackTarget(), dialog);
}

TEST_F(DialogPatternTest, AClosingInTheMenuRequestsTheNextState) {
    // The dialog is provided before the menu is opened, because the menu's layer is asked for it
    // right afterwards.
    provideDialog(MENU_DIALOG_RANK);
    FrontendManager* menu = openMenu(FrontendManager::ENTRY_SPLASH_MENU);
    Dialog* rank = dynamic_cast<Dialog*>(menuLayer()->getDialogNode(MENU_DIALOG_RANK));
    ASSERT_NE(rank, nullptr);
    FakeDialog::closingCode = 1;
    // Closed by the name of its operation, through the base type, as the menu can do without
    // knowing the class.
    rank->runOperation("thisRankLayerDownAnywhere");
    frames(5);
    EXPECT_EQ(menu->getFSM()->GetCurrentState(), "SplashMenuState");  // not before the timeline ends
    frames(10);
    EXPECT_EQ(menu->getFSM()->GetCurrentState(), "SettingsState");
}

// A panel and a button of the dialog, on screen where it rests and where it slides (the timelines
// keep it in place), and a layer of buttons beneath it that entered the stage after it, as the main
// menu's own buttons do.
const char* kTouchLayout = R"(<?xml version="1.0" encoding="UTF-8"?>
<layout>
  <node class="PatternDialog" size="640,960">
    <node class="Scale9Sprite" picture="img/ui/img_bg_panel.png" preferredSize="300,100" position="320,600"/>
    <node class="ControlButton" selector="BtnOk" preferredSize="200,80" position="320,200"/>
  </node>
  <timeline name="Up" length="0.25"><key node="root" property="position" time="0.25" value="0,0"/></timeline>
  <timeline name="Down" length="0.25"><key node="root" property="position" time="0.25" value="0,0"/></timeline>
</layout>)";

TEST_F(DialogPatternTest, WhatADialogShowsTakesTheTapsOnItAndItsButtonsOnlyWhileItRests) {
    VelNodeLoaderLibrary* library = VelNodeLoaderLibrary::library();
    library->registerNodeLoader("PatternDialog", PatternDialogLoader::loader());
    library->registerDefaultNodeLoaders();
    m_reader = engine::LayoutReader::create(library);
    auto* dialog = dynamic_cast<PatternDialog*>(m_reader->readNodeGraphFromString(kTouchLayout));
    ASSERT_NE(dialog, nullptr);
    dialog->setAnimationManager(m_reader->getAnimationManager());
    m_stage->addChild(dialog);

    // One counter for each spot: the panel, the dialog's button and a place where the dialog shows
    // nothing.
    int beneath[3] = {0, 0, 0};
    engine::Layer* under = engine::Layer::create();
    const engine::Point spots[3] = {{320, 600}, {320, 200}, {600, 900}};  // panel, button, nothing
    for (int i = 0; i < 3; ++i) {
        engine::ControlButton* button = engine::ControlButton::create();
        button->setPreferredSize(engine::Size(60, 60));
        button->setPosition(spots[i]);
        // The index is captured by value, so each button keeps its own counter, while the array is
        // shared by reference and read at the end.
        button->addTargetWithActionForControlEvents(
            under, [&beneath, i](engine::Ref*, engine::ControlEvent) { ++beneath[i]; },
            engine::ControlEvent::TouchUpInside);
        under->addChild(button);
    }
    // Added after the dialog, so these buttons would come first if the latest arrival took the
    // taps. The dialog has to win on its own ground all the same.
    m_stage->addChild(under);
    auto tapAll = [&] {
        for (const engine::Point& spot : spots) tap(spot);
    };

    tapAll();  // never opened: nothing slides, the button takes its press
    EXPECT_EQ(dialog->presses, 1);
    dialog->thisLayerUp();
    EXPECT_EQ(dialog->getPresence(), Dialog::Presence::Opening);
    // The dialog's button refuses the press while sliding, but the tap is still swallowed: the
    // button beneath must not get it either.
    tapAll();
    EXPECT_EQ(dialog->presses, 1) << "a dialog sliding in took a press";
    // 20 frames are a third of a second, longer than the 0.25 s of the timeline, so the opening
    // has ended and presses count again.
    frames(20);
    EXPECT_EQ(dialog->getPresence(), Dialog::Presence::Shown);
    tapAll();
    EXPECT_EQ(dialog->presses, 2);
    dialog->thisLayerDown(1);
    EXPECT_EQ(dialog->getPresence(), Dialog::Presence::Closing);
    tapAll();
    EXPECT_EQ(dialog->presses, 2) << "a dialog sliding out took a press";
    frames(20);
    EXPECT_EQ(dialog->getPresence(), Dialog::Presence::Away);
    // The closing ran its code once, although taps arrived while it was under way.
    EXPECT_EQ(dialog->firsts, 1);
    EXPECT_EQ(beneath[0], 0) << "a tap on the dialog's panel reached a button beneath it";
    EXPECT_EQ(beneath[1], 0) << "a tap on the dialog's button reached a button beneath it";
    // tapAll ran four times: before the opening, while opening, at rest and while closing. Beside
    // the dialog all four taps arrive, so it does not block the whole screen in any of these
    // phases.
    EXPECT_EQ(beneath[2], 4) << "a tap beside the dialog must reach what is there";
}

// A dialog whose manager was not handed over never hears of its timeline's end: it must not stay
// sliding, or it would never take a press again.
TEST_F(DialogPatternTest, AnOpeningWithoutACompletionToWaitForRestsAtOnce) {
    PatternDialog* dialog = readDialog();
    dialog->setAnimationManager(nullptr);
    dialog->thisLayerUp();
    // No frame has run: with no completion to come, the opening has to end within the call itself.
    EXPECT_EQ(dialog->getPresence(), Dialog::Presence::Shown);
    PatternDialog* other = readDialog();
    // The counterpart with a manager: here the closing does wait, and Away is reached after the
    // timeline has ended.
    other->thisLayerDown(1);
    EXPECT_EQ(other->getPresence(), Dialog::Presence::Closing);
    frames(20);
    EXPECT_EQ(other->getPresence(), Dialog::Presence::Away);
}

class FrameHooks : public BaseDialog {
public:
    static FrameHooks* create() {
        auto* dialog = new FrameHooks();
        // Called once the object is fully constructed, so the hide inside init reaches the
        // override below and is counted. A virtual call from the base constructor would not get
        // there.
        dialog->init();
        // The caller gets no ownership: the dialog has to be added to a parent, or it is released
        // with the pool.
        dialog->autorelease();
        return dialog;
    }
    void onShow() override { ++shows; }
    void onHide() override { ++hides; }
    void onConfirm() override { ++confirms; }
    int shows = 0, hides = 0, confirms = 0;
};

TEST_F(DialogPatternTest, TheStyleChoosesTheFrameParts) {
    BaseDialog* dialog = BaseDialog::create();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->getCloseButton()->isVisible());
    EXPECT_FALSE(dialog->getTitle()->isVisible());
    EXPECT_TRUE(dialog->getBackground()->isVisible());
    EXPECT_NE(dialog->getBackground()->getSpriteFrame(), nullptr);

    // The parts are checked after changing from one style to another, so a style must hide what
    // the earlier one showed as well as show its own parts.
    dialog->setStyle(3);
    EXPECT_TRUE(dialog->getCloseButton()->isVisible());
    EXPECT_TRUE(dialog->getCloseButton()->isEnabled());
    EXPECT_TRUE(dialog->getConfirmButton()->isVisible());
    EXPECT_FALSE(dialog->getTitle()->isVisible());
    EXPECT_FALSE(dialog->getTitleBar()->isVisible());

    dialog->setStyle(8);
    EXPECT_FALSE(dialog->getCloseButton()->isVisible());
    // Hiding alone is not enough: the close button is disabled as well, so that it takes no press
    // while it cannot be seen.
    EXPECT_FALSE(dialog->getCloseButton()->isEnabled());
    EXPECT_FALSE(dialog->getConfirmButton()->isVisible());
    EXPECT_TRUE(dialog->getTitle()->isVisible());
    EXPECT_TRUE(dialog->getTitleBar()->isVisible());
}

TEST_F(DialogPatternTest, ShowMovesBetweenTheStagesAndCallsTheHooks) {
    FrameHooks* dialog = FrameHooks::create();
    m_stage->addChild(dialog);
    EXPECT_EQ(dialog->getPosition(), BaseDialog::BACK_STAGE_POSITION);
    EXPECT_EQ(dialog->hides, 1);  // init hides it
    dialog->show(true, true);
    frames(15);
    // The slide is still under way after a quarter of a second, and the hook must wait until the
    // dialog has arrived.
    EXPECT_EQ(dialog->shows, 0);
    frames(20);
    EXPECT_EQ(dialog->shows, 1);
    EXPECT_EQ(dialog->getPosition(), BaseDialog::FRONT_STAGE_POSITION);
    // Without animation the position and the hook are both done within the call, so no frames are
    // needed before the checks.
    dialog->show(false, false);
    EXPECT_EQ(dialog->getPosition(), BaseDialog::BACK_STAGE_POSITION);
    // Two hides: the one from init and this one.
    EXPECT_EQ(dialog->hides, 2);
    // Sent directly to the button, so it works although the dialog is on the back stage. It checks
    // that the press reaches the overridden hook and makes one sound.
    dialog->getConfirmButton()->sendActionsForControlEvents(engine::ControlEvent::TouchUpInside);
    EXPECT_EQ(dialog->confirms, 1);
    EXPECT_EQ(buttonSounds(), 1);
}

}  // namespace
