#include "AchievementsPage.h"

#include <algorithm>
#include <cctype>

#include "Progress/AchievementManager.h"
#include "Shell/SoundManager.h"
#include "Shell/TextManager.h"
#include "Shell/VelLanguageMan.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

const char* const kTag = "AchievementsPage";
const char* const kFont = "DejaVu Sans";
const char* const kBoldFont = "DejaVu Sans Bold";
const char* const kIconFolder = "img/mainmenu/";

// Above every layer the game makes, and first for touches.
constexpr int kZOrder = 100000;
constexpr int kTouchPriority = -100000;

// The design is 640 x 960. The panel's art keeps its border and its inner panel in its outer 60 and
// 120 pixels, so it stretches by its middle.
constexpr float kWidth = 640;
constexpr float kHeight = 960;
constexpr float kPanelWidth = 590;
constexpr float kPanelHeight = 910;
constexpr float kPanelY = 466;
constexpr float kRowHeight = 62;
constexpr float kRowWidth = 490;
constexpr float kFirstRowY = kPanelY + kPanelHeight / 2 - 150;

AchievementsPage* g_current = nullptr;

std::string upperCased(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x80)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A label of the size of `box`, its text aligned in it as asked and centred up and down.
engine::LabelTTF* label(const std::string& text, const char* font, float size, const engine::Size& box,
                        engine::TextHAlignment alignment, const engine::Color3B& colour) {
    engine::LabelTTF* made =
        engine::LabelTTF::create(text, font, size, box, alignment, engine::TextVAlignment::Center);
    if (made) made->setColor(colour);
    return made;
}

}  // namespace

AchievementsPage* AchievementsPage::show() {
    if (g_current) return g_current;
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) {
        ENGINE_LOGW(kTag, "no scene runs: the achievements page is not shown");
        return nullptr;
    }
    auto* page = new AchievementsPage();
    if (!page->init()) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    scene->addChild(page, kZOrder);
    g_current = page;
    return page;
}

AchievementsPage* AchievementsPage::current() {
    return g_current;
}

std::vector<AchievementsPage::Row> AchievementsPage::readRows() {
    AchievementManager* achievements = AchievementManager::getInstance();
    std::vector<Row> rows;
    for (int kind = 0; kind < AchievementManager::kTypeCount; ++kind) {
        const int levels = AchievementManager::getLevelCount(kind);
        if (levels <= 0) continue;
        const auto type = static_cast<AchievementType>(kind);
        Row row;
        row.levels = levels;
        row.reached = std::clamp(achievements->getAchievement(type).gotIndex, 0, levels);
        // The picture of the last level reached (the first, dimmed, before any); the goal to reach next.
        row.icon = achievements->getAchievementIconName(type, std::max(row.reached, 1));
        row.description = TextManager::getText(
            achievements->getAchievementdescription(type, std::min(row.reached + 1, levels)));
        rows.push_back(row);
    }
    return rows;
}

bool AchievementsPage::init() {
    if (!Layer::init()) return false;
    setTouchEnabled(true);
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setKeypadEnabled(true);
    m_rows = readRows();

    if (engine::Sprite* dim = engine::Sprite::create("img/ui/img_bg_dim.png")) {
        dim->setPosition(kWidth / 2, kHeight / 2);
        dim->setScaleX(kWidth / std::max(dim->getContentSize().width, 1.0f));
        dim->setScaleY(kHeight / std::max(dim->getContentSize().height, 1.0f));
        addChild(dim);
    }
    if (engine::Scale9Sprite* panel = engine::Scale9Sprite::create("img/ui/img_bg_common_dialog.png",
                                                                   engine::Rect(60, 120, 440, 480))) {
        panel->setContentSize(engine::Size(kPanelWidth, kPanelHeight));
        panel->setPosition(kWidth / 2, kPanelY);
        addChild(panel);
    }
    const float top = kPanelY + kPanelHeight / 2;
    if (engine::Sprite* ribbon = engine::Sprite::create("img/ui/img_bg_dialog_title.png")) {
        ribbon->setPosition(kWidth / 2, top - 12);
        addChild(ribbon);
    }
    std::string title = VelLanguageMan::instance()->findTxtEx("#id#achievement_title");
    if (engine::LabelTTF* text =
            label(upperCased(title.empty() ? "Achievements" : title), kBoldFont, 34, engine::Size(360, 60),
                  engine::TextHAlignment::Center, engine::Color3B(255, 232, 140))) {
        text->setPosition(kWidth / 2, top - 4);
        addChild(text);
    }
    if (engine::Sprite* close = engine::Sprite::create("img/ui/img_btn_common_dialog_close.png")) {
        close->setPosition(kWidth / 2 + kPanelWidth / 2 - 22, top - 20);
        addChild(close);
    }
    for (std::size_t i = 0; i < m_rows.size(); ++i) addRow(m_rows[i], kFirstRowY - kRowHeight * float(i));
    return true;
}

void AchievementsPage::addRow(const Row& row, float y) {
    const float left = kWidth / 2 - kRowWidth / 2;
    const bool done = row.reached >= row.levels;
    if (engine::Scale9Sprite* bar = engine::Scale9Sprite::create(
            done ? "img/mainmenu/img_bg_user_bar_self.png" : "img/mainmenu/img_bg_user_bar.png",
            engine::Rect(24, 24, 472, 44))) {
        bar->setContentSize(engine::Size(kRowWidth, kRowHeight - 6));
        bar->setPosition(kWidth / 2, y);
        addChild(bar);
    }
    if (engine::Sprite* icon = engine::Sprite::create(kIconFolder + row.icon)) {
        icon->setScale(50 / std::max(icon->getContentSize().width, 1.0f));
        icon->setPosition(left + 36, y);
        // Not reached yet: the first level's picture, greyed.
        if (row.reached == 0) icon->setColor(engine::Color3B(110, 105, 140));
        addChild(icon);
    }
    if (engine::LabelTTF* text = label(row.description, kFont, 19, engine::Size(330, kRowHeight - 8),
                                       engine::TextHAlignment::Left, engine::Color3B(255, 255, 255))) {
        text->setAnchorPoint(engine::Point(0, 0.5f));
        text->setPosition(left + 72, y);
        addChild(text);
    }
    const std::string count = std::to_string(row.reached) + " / " + std::to_string(row.levels);
    if (engine::LabelTTF* text =
            label(count, kBoldFont, 22, engine::Size(80, kRowHeight - 8), engine::TextHAlignment::Right,
                  done ? engine::Color3B(255, 214, 80) : engine::Color3B(200, 195, 235))) {
        text->setAnchorPoint(engine::Point(1, 0.5f));
        text->setPosition(left + kRowWidth - 16, y);
        addChild(text);
    }
}

bool AchievementsPage::ccTouchBegan(engine::Touch*) {
    return true;  // every touch is the page's while it is up
}

void AchievementsPage::ccTouchEnded(engine::Touch*) {
    close();
}

void AchievementsPage::keyBackClicked() {
    close();
}

void AchievementsPage::close() {
    if (!getParent()) return;
    SoundManager::getInstance()->playSFX(SOUND_BUTTON, false);
    // The page closes from inside the dispatcher's call to it: it lives on until the frame's end.
    retain();
    autorelease();
    removeFromParentAndCleanup(true);
}

void AchievementsPage::onExit() {
    if (g_current == this) g_current = nullptr;
    Layer::onExit();
}
