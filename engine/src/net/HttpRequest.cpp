/*
 * Holds a reference on the callback's target until it is replaced or the request is destroyed.
 */
#include "engine/net/HttpRequest.h"

#include <utility>

namespace engine {

HttpRequest::~HttpRequest() {
    if (m_target) m_target->release();
}

void HttpRequest::setResponseCallback(Ref* target, Callback callback) {
    // Retaining first keeps a target alive when the same one is set again.
    if (target) target->retain();
    if (m_target) m_target->release();
    m_target = target;
    m_callback = std::move(callback);
}

}  // namespace engine
