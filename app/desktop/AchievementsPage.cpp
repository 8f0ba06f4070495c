#include "AchievementsPage.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <utility>

#include "Progress/AchievementManager.h"
#include "Shell/SoundManager.h"
#include "Shell/TextManager.h"
#include "Shell/VelLanguageMan.h"
#include "engine/app/Director.h"
#include "engine/app/Touch.h"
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
constexpr float kCounterWidth = 150;
constexpr float kDescriptionWidth = kRowWidth - 72 - 16 - kCounterWidth - 8;

// Does not own the page: the scene holds it as a child, and onExit() clears this pointer when the
// page leaves.
AchievementsPage* g_current = nullptr;

// Changes ASCII letters only. The bytes of a multi-byte UTF-8 character are all 0x80 or above and
// pass through whole, so an accented small letter stays small.
std::string upperCased(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x80)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// 20000 as "20,000", as the goals' own texts write their figures.
std::string grouped(int number) {
    std::string digits = std::to_string(number < 0 ? -static_cast<long long>(number) : number);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(std::size_t(at), ",");
    return number < 0 ? "-" + digits : digits;
}

// The language table's text `id` with "{0}" and "{1}" replaced; "" when the table has no such text
// (logged once a text).
std::string localised(const char* id, const std::string& first = {}, const std::string& second = {}) {
    std::string text = VelLanguageMan::instance()->findTxtEx(id);
    if (text.empty()) {
        static std::set<std::string> reported;
        if (reported.insert(id).second) ENGINE_LOGW(kTag, "the language table has no text %s", id);
        return text;
    }
    const std::pair<std::string, std::string> marks[] = {{"{0}", first}, {"{1}", second}};
    for (const auto& [mark, value] : marks)
        for (std::size_t at = text.find(mark); at != std::string::npos;
             at = text.find(mark, at + value.size()))
            text.replace(at, mark.size(), value);
    return text;
}

// One line of text ending at its anchor's right, made smaller when it is wider than `width`.
engine::LabelTTF* fittedLine(const std::string& text, const char* font, float size, float width,
                             const engine::Color3B& colour) {
    engine::LabelTTF* made = engine::LabelTTF::create(text, font, size);
    if (!made) return nullptr;
    made->setColor(colour);
    made->setAnchorPoint(engine::Point(1, 0.5f));
    const float natural = made->getContentSize().width;
    if (natural > width) made->setScale(width / natural);
    return made;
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
    // A second call while the page is up returns the same page, so two are not stacked.
    if (g_current) return g_current;
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) {
        ENGINE_LOGW(kTag, "no scene runs: the achievements page is not shown");
        return nullptr;
    }
    auto* page = new AchievementsPage();
    if (!page->init()) {
        // Deleted directly because the page has not yet been handed to the autorelease pool; after
        // autorelease() a delete would free it twice.
        delete page;
        return nullptr;
    }
    // Gives the creating reference to the pool; the scene's own reference, taken by addChild(), is
    // what keeps the page alive after this frame.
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
        const Achievement& achievement = achievements->getAchievement(type);
        row.reached = std::clamp(achievement.gotIndex, 0, levels);
        // The picture of the last level reached (the first, dimmed, before any); the goal to reach next.
        const int next = std::min(row.reached + 1, levels);
        row.icon = achievements->getAchievementIconName(type, std::max(row.reached, 1));
        row.description = TextManager::getText(achievements->getAchievementdescription(type, next));
        // The figure the ladder compares at the next booking is the one it booked last: the page shows
        // that against the next goal, so that the tier and the progress never disagree.
        row.value = achievement.value;
        row.goal = achievements->getAchievementCondition(type, next);
        const std::string reached = std::to_string(row.reached), total = std::to_string(levels);
        row.tier = localised("#id#achievement_tier", reached, total);
        if (row.tier.empty()) row.tier = reached + " / " + total;
        if (row.reached >= levels) row.progress = localised("#id#achievement_complete");
        if (row.progress.empty()) row.progress = grouped(row.value) + " / " + grouped(row.goal);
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
        m_close = close;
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
    if (engine::LabelTTF* text =
            label(row.description, kFont, 19, engine::Size(kDescriptionWidth, kRowHeight - 8),
                  engine::TextHAlignment::Left, engine::Color3B(255, 255, 255))) {
        text->setAnchorPoint(engine::Point(0, 0.5f));
        text->setPosition(left + 72, y);
        addChild(text);
    }
    // The tier above, the next goal's progress below it, both at the row's right end.
    const float right = left + kRowWidth - 16;
    // On the gold bar of a finished kind, dark and white read; the bar's pale and gold do not.
    if (engine::LabelTTF* text =
            fittedLine(row.tier, kFont, 15, kCounterWidth,
                       done ? engine::Color3B(110, 50, 10) : engine::Color3B(200, 195, 235))) {
        text->setPosition(right, y + 12);
        addChild(text);
    }
    if (engine::LabelTTF* text =
            fittedLine(row.progress, kBoldFont, 18, kCounterWidth, engine::Color3B(255, 255, 255))) {
        text->setPosition(right, y - 11);
        addChild(text);
    }
}

AchievementsPage::Spot AchievementsPage::spotOf(const engine::Point& point) const {
    // The close button first: it stands over the panel's corner.
    if (m_close && m_close->boundingBox().containsPoint(point)) return Spot::Close;
    const engine::Rect panel(kWidth / 2 - kPanelWidth / 2, kPanelY - kPanelHeight / 2, kPanelWidth,
                             kPanelHeight);
    return panel.containsPoint(point) ? Spot::Panel : Spot::Outside;
}

void AchievementsPage::showClosePressed(bool pressed) {
    if (m_close) m_close->setScale(pressed ? 1.1f : 1.0f);
}

bool AchievementsPage::ccTouchBegan(engine::Touch* touch) {
    m_touchBegan = spotOf(touch->getLocation());
    showClosePressed(m_touchBegan == Spot::Close);
    return true;  // every touch is the page's while it is up
}

void AchievementsPage::ccTouchEnded(engine::Touch* touch) {
    showClosePressed(false);
    // A touch that began on the panel (reading, scrolling with a finger) never closes the page, wherever
    // it ends; one that began on the close button or around the panel closes it where it also ends.
    const Spot began = m_touchBegan, ended = spotOf(touch->getLocation());
    m_touchBegan = Spot::Panel;
    if (began != Spot::Panel && began == ended) close();
}

void AchievementsPage::ccTouchCancelled(engine::Touch*) {
    showClosePressed(false);
    m_touchBegan = Spot::Panel;
}

void AchievementsPage::keyBackClicked() {
    close();
}

void AchievementsPage::close() {
    // Once the page is out of the scene another call does nothing, so a tap and Back in the same
    // frame play one sound.
    if (!getParent()) return;
    SoundManager::getInstance()->playSFX(SOUND_BUTTON, false);
    // The page closes from inside the dispatcher's call to it: it lives on until the frame's end.
    retain();
    // Paired with the retain() above, this leaves the count as it was but puts one release off
    // until the pool drains. Without it, removal could free the page while its own method is still
    // running.
    autorelease();
    removeFromParentAndCleanup(true);
}

void AchievementsPage::onExit() {
    // Clears the pointer however the page leaves, also when its scene goes away without close().
    if (g_current == this) g_current = nullptr;
    Layer::onExit();
}
