#pragma once
// Checks a layout against the format (docs/layout-format.md) without building it: well-formed, no
// DOCTYPE, one root node, every class known, every property known to its class and its value of the
// property's type, members and selectors named (selectors on buttons only, members only where the
// root can take them), ids unique, File nodes complete, timelines well formed (named once, a length,
// at most one autoplay, keys on known ids and properties, times within the length, values and easing
// names that read). The reader is lenient and logs; this check is strict, for the tests that hold the
// shipped layouts to the format.
//
// `knownClasses` are the classes a game registers besides the engine's defaults; they are taken to
// be layers (checked against the layer loader's properties) that implement the reader's hooks.
#include <string>
#include <vector>

namespace engine {

// `path` is a path on disk (not a FileUtils name): the check reads source trees. When `assetRoot` is
// given, every File node's file must exist under it. True when `errors` gained nothing; each error
// reads "<name> line <n>: <what>".
bool validateLayoutFile(const std::string& path, const std::vector<std::string>& knownClasses,
                        std::vector<std::string>& errors, const std::string& assetRoot = "");
bool validateLayoutString(const std::string& xml, const std::string& name,
                          const std::vector<std::string>& knownClasses, std::vector<std::string>& errors,
                          const std::string& assetRoot = "");

}  // namespace engine
