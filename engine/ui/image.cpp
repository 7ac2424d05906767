/*
 * Registers the image component and the names under which its sprite, type and fill amount are
 * reflected.
 */
#include "engine/ui/image.h"

#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(Image, "engine.Image")
void Image::Reflect(TypeBuilder<Image>& type) {
    type.fields.add("sprite", &Image::sprite);
    type.fields.add("type", &Image::type);
    type.fields.add("fillAmount", &Image::fillAmount);
}

}  // namespace engine
