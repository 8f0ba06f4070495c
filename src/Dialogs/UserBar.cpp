#include "Dialogs/UserBar.h"

#include "engine/scene/Sprite.h"

namespace {

// Space kept between the end of a name and the start of the score.
const float kNameScoreGap = 16;
const char* const kEllipsis = "\u2026";
// An example row's texts and pictures: a grey that stays readable on the panel.
const engine::Color3B kExampleText(150, 146, 170);
const engine::Color3B kExamplePicture(120, 116, 140);
const engine::Color3B kPlainPicture(255, 255, 255);
const engine::Color3B kOnSelfBar(255, 255, 255);

// Left and right edges of a label in its parent's space.
float leftEdge(const engine::Node* node) {
    return node->getPosition().x - node->getAnchorPoint().x * node->getContentSize().width;
}
float rightEdge(const engine::Node* node) {
    return leftEdge(node) + node->getContentSize().width;
}

// Drops the last UTF-8 character of `text`.
void popCharacter(std::string& text) {
    while (!text.empty()) {
        unsigned char last = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((last & 0xC0) != 0x80) return;
    }
}

}  // namespace

const LayoutTable<UserBar>& UserBar::layoutTable() {
    static const LayoutTable<UserBar> table{
        {
            bindMember<&UserBar::m_rankNum>("RankNum"),
            bindMember<&UserBar::m_userName>("UserNameLabel"),
            bindMember<&UserBar::m_userTopScore>("UserTopScore"),
        },
        {},
        {},
        {},
        {},
    };
    return table;
}

void UserBar::onEnter() {
    BaseDialog::onEnter();
    // The row's layout position is its lower-left corner.
    setAnchorPoint(engine::Point(0, 0));
    if (!m_animationManager)
        m_animationManager = dynamic_cast<engine::LayoutAnimationManager*>(getUserObject());
}

void UserBar::setUserInfo(const std::string& rank, const std::string& name, const std::string& topScore,
                          const std::string& headPic, const std::string& headPic2, const std::string& flagPic,
                          const std::string& flagPic2, bool self) {
    setRankNUM(rank);
    setUserHeadPic(headPic, headPic2);
    setUserName(name);
    setUserInternationFlagsPic(flagPic, flagPic2);
    setUserTopScore(topScore);
    setPointSelf(self);
}

void UserBar::setRankNUM(const std::string& rank) {
    if (m_rankNum) m_rankNum->setString(rank);
    arrange();
}

void UserBar::setUserName(const std::string& name) {
    m_fullName = name;
    arrange();
}

void UserBar::setUserTopScore(const std::string& topScore) {
    if (m_userTopScore) m_userTopScore->setString(topScore);
    arrange();
}

void UserBar::setPointSelf(bool self) {
    m_self = self;
    arrange();
}

void UserBar::setExample(bool example) {
    m_example = example;
    arrange();
}

void UserBar::paint(bool marked) {
    engine::LabelTTF* labels[3] = {m_rankNum.get(), m_userName.get(), m_userTopScore.get()};
    if (!m_haveLayoutColours) {
        for (int i = 0; i < 3; ++i)
            if (labels[i]) m_layoutColours[i] = labels[i]->getColor();
        m_haveLayoutColours = true;
    }
    for (int i = 0; i < 3; ++i) {
        if (!labels[i]) continue;
        // The layout's golds vanish on the player's gold bar.
        labels[i]->setColor(m_example ? kExampleText : marked ? kOnSelfBar : m_layoutColours[i]);
    }
    for (engine::Node* child : getChildren())
        if (dynamic_cast<engine::Sprite*>(child))
            child->setColor(m_example ? kExamplePicture : kPlainPicture);
}

bool UserBar::showsSelfMark() const {
    engine::Node* tag = findChild(kSelfTagNodeName);
    return tag && tag->isVisible();
}

engine::Node* UserBar::findChild(const char* name) const {
    for (engine::Node* child : getChildren())
        if (child->getName() == name) return child;
    return nullptr;
}

void UserBar::showNotice(const std::string& text, const engine::Size& size) {
    if (!m_userName) return;
    m_userName->setDimensions(size);
    // The box is wider than the room beside the head picture: it takes the middle of the row, and
    // the picture (decoration of the layout, named kHeadNodeName) makes way.
    m_userName->setAnchorPoint(engine::Point(0.5f, 0.5f));
    m_userName->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    m_userName->setHorizontalAlignment(engine::TextHAlignment::Center);
    m_userName->setVerticalAlignment(engine::TextVAlignment::Center);
    m_fullName = text;
    arrange();
}

bool UserBar::isNotice() const {
    return m_userName && m_userName->getDimensions().width > 0;
}

void UserBar::arrange() {
    if (!m_userName) return;
    bool notice = isNotice();
    if (m_rankNum) m_rankNum->setVisible(!notice);
    if (m_userTopScore) m_userTopScore->setVisible(!notice);
    const bool marked = m_self && !m_example && !notice;
    for (const char* mark : {kSelfBarNodeName, kSelfTagNodeName})
        if (engine::Node* node = findChild(mark)) node->setVisible(marked);
    paint(marked);
    // A place nobody holds is an empty bar: a head picture there would read as a player without a name.
    if (engine::Node* head = findChild(kHeadNodeName))
        head->setVisible(!notice && m_rankNum && !m_rankNum->getString().empty());
    m_userName->setString(m_fullName);
    // A box wraps its text itself; and without a score there is nothing to keep clear of.
    if (notice || !m_userTopScore) return;
    float room = leftEdge(m_userTopScore.get()) - kNameScoreGap;
    if (rightEdge(m_userName.get()) <= room) return;
    std::string shortened = m_fullName;
    while (!shortened.empty()) {
        popCharacter(shortened);
        m_userName->setString(shortened + kEllipsis);
        if (rightEdge(m_userName.get()) <= room) return;
    }
}
