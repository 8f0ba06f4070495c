/*
 * Reads layout documents through LayoutReader and checks the node tree, the hook calls and the log
 * lines that result. Many tests load the dialog fixture through readDialog, which casts the root
 * to TestDialog; that class records its hook calls in an event list, so both order and absence can
 * be tested. Several later tests feed short XML strings to a reader made with a null library, to
 * reach bad attributes, roots without hooks and broken documents. A LogRecorder has to be built
 * before the read, because it collects just the lines logged during its lifetime.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/layout/LabelTTFLoader.h"
#include "engine/layout/LayoutAnimationManager.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/LayoutTestSupport.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/scene/ControlButton.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scale9Sprite.h"

using namespace engine;
using layout_test::LayoutTest;
using layout_test::LogRecorder;
using layout_test::TestBar;
using layout_test::TestDialog;

namespace {

// Gives null both when the read fails and when the root is not a TestDialog, so callers assert on
// the result before using it. The library needs a loader for that class, as testLibrary() has. The
// reader is handed out before reading starts, so the caller gets it even if the read gives null.
TestDialog* readDialog(NodeLoaderLibrary* library, LayoutReader** readerOut = nullptr) {
    LayoutReader* reader = LayoutReader::create(library);
    if (readerOut) *readerOut = reader;
    return dynamic_cast<TestDialog*>(reader->readNodeGraphFromFile("layout/dialog.ccbi"));
}

// An absent event gives events.size(), so comparing the result with the size is how the tests
// below prove that a hook was not called.
size_t indexOf(const std::vector<std::string>& events, const std::string& event) {
    return std::find(events.begin(), events.end(), event) - events.begin();
}

// Wraps every label text in angle brackets, the way a localising loader swaps it for its translation.
class BracketingLabelLoader : public LabelTTFLoader {
public:
    static BracketingLabelLoader* loader() {
        auto* loader = new BracketingLabelLoader();
        loader->autorelease();
        return loader;
    }

protected:
    // Changes the value and passes it on to the base handler, so the stock code still sets the
    // label: "1296" arrives there as "<1296>".
    void onHandlePropTypeText(Node* node, Node* parent, const std::string& name, const std::string& value,
                              LayoutReader* reader) override {
        LabelTTFLoader::onHandlePropTypeText(node, parent, name, "<" + value + ">", reader);
    }
};

}  // namespace

TEST_F(LayoutTest, HooksRunInOrderCreateMembersSelectorsThenNodeLoaded) {
    LogRecorder log;
    TestDialog* dialog = readDialog(testLibrary());
    ASSERT_NE(dialog, nullptr);
    const std::vector<std::string>& e = dialog->events;
    // Calling front() or back() on an empty vector is undefined, so this check has to stop the
    // test first.
    ASSERT_FALSE(e.empty());
    EXPECT_EQ(e.front(), "create");
    EXPECT_EQ(e.back(), "loaded");
    EXPECT_EQ(std::count(e.begin(), e.end(), "loaded"), 1);
    // Members in document order, then selectors in document order.
    std::vector<std::string> expected{"create",
                                      "member:scoreLabel",
                                      "member:banner",
                                      "member:titleLabel",
                                      "member:playButton",
                                      "member:closeButton",
                                      "member:stranger",
                                      "member:userBar",
                                      "selector:onPlay",
                                      "selector:onNothing",
                                      "loaded"};
    // Comparing the whole list also proves absence: no call for the skipped ghost nodes, and none
    // for the sub-layout's own nameLabel.
    EXPECT_EQ(e, expected);
}

TEST_F(LayoutTest, MembersBindNodesAndTheHookJudgesTheirKind) {
    LogRecorder log;
    TestDialog* dialog = readDialog(testLibrary());
    ASSERT_NE(dialog, nullptr);
    // A fatal check, since the pointer is dereferenced on the next line.
    ASSERT_TRUE(dialog->scoreLabel);
    EXPECT_EQ(dialog->scoreLabel->getParent(), dialog);
    EXPECT_TRUE(dialog->banner);
    EXPECT_TRUE(dialog->playButton);
    // "titleLabel" is a sprite in the layout: the reader hands it, the hook refuses the kind.
    EXPECT_FALSE(dialog->titleLabel);
    // The hook logs this itself under the tag "TestDialog", so the default tag of count() would
    // miss it.
    EXPECT_EQ(log.count("member of the wrong kind", "TestDialog"), 1);
    // A name the root does not expect is reported, and nothing breaks.
    EXPECT_EQ(log.count("member \"stranger\" is not one the root"), 1);
    // The member name becomes the node's name where the layout gave none.
    EXPECT_EQ(dialog->scoreLabel->getName(), "scoreLabel");
}

TEST_F(LayoutTest, PropertiesReachTheirNodesWithTheirTypes) {
    LogRecorder log;
    TestDialog* dialog = readDialog(testLibrary());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getContentSize(), Size(640, 960));

    LabelTTF* label = dialog->scoreLabel.get();
    EXPECT_EQ(label->getString(), "1296");
    EXPECT_EQ(label->getFontName(), "DejaVu Sans");
    EXPECT_EQ(label->getFontSize(), 40);
    EXPECT_EQ(label->getPosition(), Point(320, 610));
    EXPECT_EQ(label->getColor(), Color3B(255, 230, 120));
    EXPECT_EQ(label->getTag(), 7);
    EXPECT_EQ(dialog->getChildByTag(7), label);

    Sprite* banner = dialog->banner.get();
    // Compares pointers: the sprite has to hold the very frame that SetUp put in the cache. That
    // frame is 20 by 10, which gives the content size on the next line; the scale of 0.5 does not
    // change it.
    EXPECT_EQ(banner->getSpriteFrame(), SpriteFrameCache::getInstance()->spriteFrameByName("test_frame"));
    EXPECT_EQ(banner->getContentSize(), Size(20, 10));
    EXPECT_EQ(banner->getPosition(), Point(100, 200));
    EXPECT_EQ(banner->getScaleX(), 0.5f);
    EXPECT_EQ(banner->getScaleY(), 0.5f);
    EXPECT_EQ(banner->getRotation(), 30);
    EXPECT_EQ(banner->getOpacity(), 128);
    EXPECT_FALSE(banner->isVisible());
    EXPECT_EQ(banner->getAnchorPoint(), Point(0, 1));

    ControlButton* play = dialog->playButton.get();
    EXPECT_EQ(play->getTitleForState(ControlState::Normal), "Play");
    EXPECT_EQ(play->getTitleForState(ControlState::Highlighted), "Go");
    EXPECT_EQ(play->getPreferredSize(), Size(306, 120));
    ASSERT_NE(play->getBackgroundSpriteForState(ControlState::Normal), nullptr);

    // Children nest: the group's sprite is the group's child, not the dialog's.
    Node* group = nullptr;
    // The group was never bound to a member, but the reader still gave it the member name as its
    // node name, so it can be found by that.
    for (Node* child : dialog->getChildren())
        if (child->getName() == "stranger") group = child;
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->getChildrenCount(), 1u);
    EXPECT_EQ(group->getChildren()[0]->getPosition(), Point(1, 2));
    // errors() counts lines under any tag. The same layout also has the unknown member "stranger"
    // and the unknown selector "onNothing", so those two have to be logged at a level other than
    // Error for this number to hold.
    EXPECT_EQ(log.errors(), 2);  // the unknown class and the member of the wrong kind, nothing else
}

TEST_F(LayoutTest, UnknownClassIsLoggedAndSkippedWithItsChildren) {
    LogRecorder log;
    TestDialog* dialog = readDialog(testLibrary());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(log.count("unknown class \"NoSuchWidget\""), 1);
    EXPECT_EQ(indexOf(dialog->events, "member:ghost"), dialog->events.size());
    // The ghost's child has a member name too; no call for it shows that the subtree was dropped
    // and not moved up to the dialog.
    EXPECT_EQ(indexOf(dialog->events, "member:ghostChild"), dialog->events.size());
    // Root, score, banner, title, two buttons, the group and the user bar: the ghost is not there.
    EXPECT_EQ(dialog->getChildrenCount(), 7u);
}

TEST_F(LayoutTest, SelectorsAttachTouchUpInsideAndAnUnknownOneLeavesTheButtonWithout) {
    LogRecorder log;
    TestDialog* dialog = readDialog(testLibrary());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->playButton->getSelectorName(), "onPlay");
    // TouchDown is sent first and must not reach the handler; the press counts only on
    // TouchUpInside.
    dialog->playButton->sendActionsForControlEvents(ControlEvent::TouchDown);
    EXPECT_EQ(dialog->playPresses, 0);
    dialog->playButton->sendActionsForControlEvents(ControlEvent::TouchUpInside);
    EXPECT_EQ(dialog->playPresses, 1);

    // The button keeps the selector's name although the hook returned an empty handler. Sending it
    // an event then does nothing, so the count stays at the 1 from the other button.
    EXPECT_EQ(dialog->closeButton->getSelectorName(), "onNothing");
    dialog->closeButton->sendActionsForControlEvents(ControlEvent::TouchUpInside);
    EXPECT_EQ(dialog->playPresses, 1);
    EXPECT_EQ(log.count("selector \"onNothing\" is not known"), 1);
}

TEST_F(LayoutTest, FileNodeReadsASubLayoutBoundToItsOwnRoot) {
    LogRecorder log;
    TestDialog* dialog = readDialog(testLibrary());
    ASSERT_NE(dialog, nullptr);
    // The dialog holds userBar as a plain Layer, so this cast shows that the nested root was built
    // by the TestBar loader from the outer reader's library.
    auto* bar = dynamic_cast<TestBar*>(dialog->userBar.get());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getParent(), dialog);
    // The File node's attributes land on the sub-layout's root; the sub-layout's own size stays.
    EXPECT_EQ(bar->getPosition(), Point(60, 520));
    EXPECT_EQ(bar->getContentSize(), Size(500, 80));
    // Its member went to its own root, and its node-loaded hook ran once, before the outer members.
    ASSERT_TRUE(bar->nameLabel);
    EXPECT_EQ(bar->nameLabel->getString(), "Player");
    EXPECT_EQ(indexOf(dialog->events, "member:nameLabel"), dialog->events.size());
    EXPECT_EQ(bar->loadedCalls, 1);
    // Each layout has its own animation manager on its own root.
    auto* barManager = dynamic_cast<LayoutAnimationManager*>(bar->getUserObject());
    auto* dialogManager = dynamic_cast<LayoutAnimationManager*>(dialog->getUserObject());
    ASSERT_NE(barManager, nullptr);
    ASSERT_NE(dialogManager, nullptr);
    EXPECT_NE(barManager, dialogManager);
    // "blink" belongs to the bar and "open" to the dialog. The check that the dialog lacks "blink"
    // would fail if the nested read added its sequences to the outer manager.
    EXPECT_TRUE(barManager->hasSequenceNamed("blink"));
    EXPECT_FALSE(dialogManager->hasSequenceNamed("blink"));
    EXPECT_TRUE(dialogManager->hasSequenceNamed("open"));
}

TEST_F(LayoutTest, ReaderAttachesItsManagerToTheRoot) {
    LayoutReader* reader = nullptr;
    TestDialog* dialog = readDialog(testLibrary(), &reader);
    ASSERT_NE(dialog, nullptr);
    // The root's user object leads to the manager for code that has the node but not the reader.
    // After a read that slot is therefore taken on a layout's root.
    EXPECT_EQ(dialog->getUserObject(), reader->getAnimationManager());
    EXPECT_EQ(reader->getAnimationManager()->getRootNode(), dialog);
    EXPECT_EQ(reader->getAnimationManager()->getSequenceDuration("close"), 0.3f);
}

TEST_F(LayoutTest, FirstRegistrationOfANameWins) {
    NodeLoaderLibrary* library = NodeLoaderLibrary::library();
    BracketingLabelLoader* mine = BracketingLabelLoader::loader();
    EXPECT_TRUE(library->registerNodeLoader("LabelTTF", mine));
    // Has to come after the custom loader: the defaults leave a name alone that is already
    // registered. In the other order the stock label loader would win and the custom one would be
    // refused.
    library->registerDefaultNodeLoaders();
    EXPECT_EQ(library->getNodeLoader("LabelTTF"), mine);
    // A refused registration returns false and leaves the earlier loader in place, as the next
    // line confirms.
    EXPECT_FALSE(library->registerNodeLoader("LabelTTF", LabelTTFLoader::loader()));
    EXPECT_EQ(library->getNodeLoader("LabelTTF"), mine);
    EXPECT_NE(library->getNodeLoader("Sprite"), nullptr);
    // "File" is a reserved name: layouts use it as a class to pull in another layout, yet the
    // library has no loader for it and refuses to take one.
    EXPECT_EQ(library->getNodeLoader("File"), nullptr);
    EXPECT_FALSE(library->registerNodeLoader("File", LabelTTFLoader::loader()));
    // Replacing on purpose goes through unregistering.
    library->unregisterNodeLoader("LabelTTF");
    LabelTTFLoader* plain = LabelTTFLoader::loader();
    EXPECT_TRUE(library->registerNodeLoader("LabelTTF", plain));
    EXPECT_EQ(library->getNodeLoader("LabelTTF"), plain);
}

TEST_F(LayoutTest, OverridingTheTextHandlerChangesTheStringAndNothingElse) {
    LogRecorder log;
    TestDialog* plain = readDialog(testLibrary());
    NodeLoaderLibrary* library = NodeLoaderLibrary::library();
    library->registerNodeLoader("LabelTTF", BracketingLabelLoader::loader());
    // This library does not come from testLibrary(), so the test classes need registering here
    // too. Without TestDialog the root's class would be unknown and the read would give null.
    library->registerNodeLoader("TestDialog", layout_test::TestLoader<TestDialog>::loader());
    library->registerNodeLoader("TestBar", layout_test::TestLoader<TestBar>::loader());
    library->registerDefaultNodeLoaders();
    TestDialog* bracketed = readDialog(library);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(bracketed, nullptr);

    // Both dialogs come from the same file and differ just in the label loader, so comparing their
    // labels field by field isolates the effect of the override.
    LabelTTF* a = plain->scoreLabel.get();
    LabelTTF* b = bracketed->scoreLabel.get();
    EXPECT_EQ(a->getString(), "1296");
    EXPECT_EQ(b->getString(), "<1296>");
    EXPECT_EQ(b->getFontName(), a->getFontName());
    EXPECT_EQ(b->getFontSize(), a->getFontSize());
    EXPECT_EQ(b->getColor(), a->getColor());
    EXPECT_EQ(b->getPosition(), a->getPosition());
    EXPECT_EQ(b->getTag(), a->getTag());
    // Sub-layouts use the same library.
    EXPECT_EQ(dynamic_cast<TestBar*>(bracketed->userBar.get())->nameLabel->getString(), "<Player>");
    // Buttons' titles are strings, not label texts: untouched.
    EXPECT_EQ(bracketed->playButton->getTitleForState(ControlState::Normal), "Play");
}

TEST_F(LayoutTest, BadPropertiesAreLoggedOnceAndLeaveTheirDefaults) {
    LogRecorder log;
    // The children are checked by index in document order further down, so inserting a node before
    // the end shifts those indices, and adding one changes the expected count of 5.
    const char* xml = R"(<layout><node class="Layer">
        <node class="Sprite" opacity="300" scale="big" bogus="1" position="5,6"/>
        <node class="Sprite" bogus="2" rotation="12"/>
        <node class="ProgressTimer" picture="test_frame" midpoint="0,0.5" barChangeRate="1,0" percentage="40"/>
        <node class="Scale9Sprite" picture="test_frame" capInsets="2,2,16,6" preferredSize="100,40"/>
        <node class="Sprite" picture="no_such_picture"/>
      </node></layout>)";
    Node* root = LayoutReader::create(nullptr)->readNodeGraphFromString(xml);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildrenCount(), 5u);
    Node* first = root->getChildren()[0];
    // 300 does not fit in a byte and "big" is not a number, so opacity stays at 255 and scale at
    // 1. The valid position on the same node is still applied: one bad attribute does not cost the
    // node its others.
    EXPECT_EQ(first->getOpacity(), 255);
    EXPECT_EQ(first->getScaleX(), 1);
    EXPECT_EQ(first->getPosition(), Point(5, 6));
    EXPECT_EQ(root->getChildren()[1]->getRotation(), 12);
    EXPECT_EQ(log.count("\"300\" is not a byte value"), 1);
    EXPECT_EQ(log.count("\"big\" is not a scale value"), 1);
    EXPECT_EQ(log.count("property \"bogus\""), 1);  // once for the class, not once per node

    auto* timer = dynamic_cast<ProgressTimer*>(root->getChildren()[2]);
    ASSERT_NE(timer, nullptr);
    ASSERT_NE(timer->getSprite(), nullptr);
    // The timer takes its size from the 20 by 10 picture.
    EXPECT_EQ(timer->getContentSize(), Size(20, 10));
    EXPECT_EQ(timer->getMidpoint(), Point(0, 0.5f));
    EXPECT_EQ(timer->getBarChangeRate(), Point(1, 0));
    EXPECT_EQ(timer->getPercentage(), 40);

    auto* nine = dynamic_cast<Scale9Sprite*>(root->getChildren()[3]);
    ASSERT_NE(nine, nullptr);
    EXPECT_EQ(nine->getPreferredSize(), Size(100, 40));
    // The insets are x, y, width and height inside the 20 by 10 picture: 20 - 2 - 16 and 10 - 2 -
    // 6 both leave 2, a border of 2 on each side. The preferred size of 100 by 40 leaves the
    // original size as it was.
    EXPECT_EQ(nine->getCapInsets(), Rect(2, 2, 16, 6));
    EXPECT_EQ(nine->getOriginalSize(), Size(20, 10));

    EXPECT_EQ(log.count("no_such_picture"), 1);
    // A missing picture leaves the sprite without a frame, but the node itself stays in the tree.
    EXPECT_EQ(dynamic_cast<Sprite*>(root->getChildren()[4])->getSpriteFrame(), nullptr);
}

TEST_F(LayoutTest, MembersOnARootWithoutHooksAreLoggedNotBound) {
    LogRecorder log;
    // No owner is passed and a plain Layer has none of the hooks, so there is nobody to ask. The
    // button is still built and keeps the selector's name.
    Node* root = LayoutReader::create(nullptr)->readNodeGraphFromString(
        R"(<layout><node class="Layer"><node class="ControlButton" member="b" selector="s"/></node></layout>)");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(log.count("has no member hook"), 1);
    EXPECT_EQ(log.count("selector \"s\" is not known"), 1);
    EXPECT_EQ(dynamic_cast<ControlButton*>(root->getChildren()[0])->getSelectorName(), "s");
}

TEST_F(LayoutTest, AnOwnerTakesTheHooksARootDoesNotHave) {
    LogRecorder log;
    TestDialog* owner = TestDialog::create();
    // create() has already recorded "create"; clearing the list leaves just what the reader calls.
    owner->events.clear();
    Node* root = LayoutReader::create(nullptr)->readNodeGraphFromString(
        R"(<layout><node class="Layer"><node class="ControlButton" member="playButton" selector="onPlay"/></node></layout>)",
        owner);
    ASSERT_NE(root, nullptr);
    // The owner's hooks check `target == this`, so these pass only with the owner as target.
    std::vector<std::string> expected{"member:playButton", "selector:onPlay"};
    // The list has no "loaded": the owner stands in for member and selector hooks here, but is not
    // told about a root that is not itself.
    EXPECT_EQ(owner->events, expected);
    ASSERT_TRUE(owner->playButton);
    owner->playButton->sendActionsForControlEvents(ControlEvent::TouchUpInside);
    EXPECT_EQ(owner->playPresses, 1);
}

TEST_F(LayoutTest, BrokenFilesGiveNullWithoutACrash) {
    // `what` names the case in a failure message; `xml` is the document that has to be refused.
    struct Case {
        const char* what;
        const char* xml;
    };
    // The cases fail at different stages: parsing, the outer element, then the root node. Apart
    // from their DOCTYPE, the two DOCTYPE cases are valid layouts, so the declaration alone has to
    // get them refused.
    const Case cases[] = {
        {"not well-formed", "<layout><node class=\"Layer\">"},
        {"empty", ""},
        {"a DOCTYPE",
         "<?xml version=\"1.0\"?><!DOCTYPE layout [<!ENTITY a \"aaaa\">]>"
         "<layout><node class=\"Layer\" name=\"&a;\"/></layout>"},
        {"an external DOCTYPE",
         "<!DOCTYPE layout SYSTEM \"layout.dtd\"><layout><node class=\"Layer\"/></layout>"},
        {"another document", "<plist><node class=\"Layer\"/></plist>"},
        {"no root node", "<layout><timeline name=\"a\" length=\"1\"/></layout>"},
        {"a root of an unknown class", "<layout><node class=\"Nope\"/></layout>"},
        {"a root without a class", "<layout><node/></layout>"},
        {"a File root", "<layout><node class=\"File\" file=\"layout/userbar.ccbi\"/></layout>"},
        {"an undefined entity", "<layout><node class=\"Layer\" name=\"&nope;\"/></layout>"},
    };
    for (const Case& c : cases) {
        // A new recorder for each case keeps an error from one document from satisfying the check
        // for the next. It is destroyed at the end of each turn, which puts the previous sink
        // back.
        LogRecorder log;
        EXPECT_EQ(LayoutReader::create(nullptr)->readNodeGraphFromString(c.xml), nullptr) << c.what;
        EXPECT_GE(log.errors(), 1) << c.what;
    }
    LogRecorder log;
    EXPECT_EQ(LayoutReader::create(nullptr)->readNodeGraphFromFile("layout/missing.ccbi"), nullptr);
    EXPECT_EQ(log.count("cannot read layout \"layout/missing.ccbi\""), 1);
}

TEST_F(LayoutTest, AFileThatIncludesItselfStops) {
    LogRecorder log;
    Node* root = LayoutReader::create(nullptr)->readNodeGraphFromFile("layout/loop.ccbi");
    // The inner include is refused while the outer read goes on, so the root comes back without
    // children. Without that stop the reader would recurse until the stack ran out.
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getChildrenCount(), 0u);
    EXPECT_EQ(log.count("includes itself"), 1);
}
