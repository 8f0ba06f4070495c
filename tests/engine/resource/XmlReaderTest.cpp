// The one reader of outside XML: data only, DOCTYPEs judged before libxml2 sees them, and libxml2's
// own complaints turned into the reader's one reason instead of lines on standard error.
#include <gtest/gtest.h>

#include <string>

#include "engine/resource/XmlReader.h"
#include "support/StderrCapture.h"

namespace {

using test_support::stderrOf;

// Each entity's text is a reference to the other, so a reader that expanded them would never
// finish.
const char* const kEntityLoop =
    "<?xml version=\"1.0\"?>\n<!DOCTYPE Import [<!ENTITY a \"&b;\"><!ENTITY b "
    "\"&a;\">]>\n<Import>&a;</Import>";

TEST(XmlReader, DataIsReadAndEveryDoctypeTheCallerDidNotAllowIsRefused) {
    struct Case {
        const char* what;
        std::string text;
        const char* externalRoot;
        bool accepted;
    };
    // externalRoot names the one root element whose external DOCTYPE is allowed, and null allows
    // none. The entity loop appears with both settings, because permission for an external DOCTYPE
    // must not let an internal subset through.
    const Case cases[] = {
        {"plain data", "<?xml version=\"1.0\"?><Import><Row><Id>1</Id></Row></Import>", nullptr, true},
        {"a byte-order mark and comments first", "\xEF\xBB\xBF<!-- c --><?pi x?><Import/>", nullptr, true},
        {"an entity loop", kEntityLoop, nullptr, false},
        {"an entity loop where an external DOCTYPE is allowed", kEntityLoop, "Import", false},
        {"an external DOCTYPE where none is allowed", "<!DOCTYPE plist SYSTEM \"x.dtd\"><plist/>", nullptr,
         false},
        {"the allowed external DOCTYPE",
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://127.0.0.1:9/x.dtd\"><plist/>",
         "plist", true},
        {"an external DOCTYPE for another root", "<!DOCTYPE html SYSTEM \"x.dtd\"><plist/>", "plist", false},
        {"a DOCTYPE with an empty internal subset", "<!DOCTYPE plist []><plist/>", "plist", false},
        {"not well-formed", "<Import><Row></Import>", nullptr, false},
        {"empty", "", nullptr, false},
    };
    for (const Case& c : cases) {
        // Starting with old text shows that a successful read clears the reason; a refused one
        // must leave some text in it.
        std::string why = "stale";
        engine::XmlReadOptions options;
        options.externalDoctypeRoot = c.externalRoot;
        // Only the read runs under the capture, so whatever is printed comes from it.
        std::string printed =
            stderrOf([&] { EXPECT_EQ(bool(engine::readXml(c.text, why, options)), c.accepted) << c.what; });
        EXPECT_EQ(why.empty(), c.accepted) << c.what << ": " << why;
        EXPECT_EQ(printed, "") << c.what << ": libxml2 printed on its own";
    }
}

TEST(XmlReader, TheFirstParseErrorIsTheReasonWithItsLine) {
    std::string why;
    EXPECT_FALSE(engine::readXml("<Import>\n<Row>\n</Import>", why));
    // rfind with position 0 tests only the start of the text.
    EXPECT_EQ(why.rfind("line 3: ", 0), 0u) << why;
    EXPECT_EQ(why.find('\n'), std::string::npos) << "one line";
}

}  // namespace
