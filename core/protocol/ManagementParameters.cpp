/*
 * Creates a named element, owned by the caller, ready to be added to a request.
 */
#include "protocol/ManagementParameters.h"

namespace jobcore_protocol {

std::unique_ptr<GfxNode> newParameter(std::string name) {
    return std::make_unique<GfxNodeEx>(GfxNode::kElement, std::move(name));
}

}  // namespace jobcore_protocol
