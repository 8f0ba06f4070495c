#include "Frontend/Dialogs/UserBar.h"

namespace {

// Space kept between the end of a name and the start of the score.
const float kNameScoreGap = 16;
const char* const kEllipsis = "\u2026";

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
}

void UserBar::setUserName(const std::string& name) {
    m_fullName = name;
    arrange();
}

void UserBar::setUserTopScore(const std::string& topScore) {
    if (m_userTopScore) m_userTopScore->setString(topScore);
    arrange();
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
    for (engine::Node* child : getChildren())
        if (child->getName() == kHeadNodeName) child->setVisible(false);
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
