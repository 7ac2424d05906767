/*
 * Registers Text as a component and exposes its content, size and alignment to reflection under
 * their field names.
 */
#include "engine/ui/text.h"

#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(Text, "engine.Text")
void Text::Reflect(TypeBuilder<Text>& type) {
    type.fields.add("text", &Text::text);
    type.fields.add("fontSize", &Text::fontSize);
    type.fields.add("alignment", &Text::alignment);
}

}  // namespace engine
