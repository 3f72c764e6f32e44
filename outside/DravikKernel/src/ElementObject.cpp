#include "DravikKernel/DVDocument.h"
#include "DravikKernel/Objects.h"

#include "DVGC/ColorTable.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Dravik {
namespace {

// The descriptors' ids, as ObjectParametersProvider numbers them.
constexpr int kColorParameter = 1;
constexpr int kLayerParameter = 2;
constexpr int kLevelParameter = 3;

// A whole number from a real, clamped to 32 bits; 0 for a value that is not a number.
std::int32_t wholeOf(double value) {
    if (!std::isfinite(value))
        return std::isnan(value) ? 0
               : value < 0       ? std::numeric_limits<std::int32_t>::min()
                                 : std::numeric_limits<std::int32_t>::max();
    constexpr double low = std::numeric_limits<std::int32_t>::min();
    constexpr double high = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::trunc(std::clamp(value, low, high)));
}

std::optional<std::int32_t> integerOf(const dveval::VariantParameter& value) {
    if (const auto* integer = value.get<dveval::VariantParameter::Integer>())
        return *integer;
    if (const auto* like = value.get<dveval::VariantParameter::IntLike>())
        return like->Value;
    if (const auto* real = value.get<dveval::VariantParameter::Real>())
        return wholeOf(real->Value);
    return std::nullopt;
}

} // namespace

std::optional<dveval::VariantParameter> ElementObject::GetParameterValue(int descriptorId) const {
    if (content_ == nullptr || index_ >= content_->GetElements().size())
        return std::nullopt;
    const Element& element = content_->GetElements()[index_];
    switch (descriptorId) {
    case kColorParameter:
        // The panel's colour controls send the high word all ones; the same word here makes a
        // colour read back equal to the one chosen.
        return dveval::VariantParameter(dveval::ColorValue{CColorTable::FromRgb(element.color), 0xFFFFFFFFu});
    case kLayerParameter:
        return dveval::VariantParameter(std::int32_t{element.layer});
    case kLevelParameter:
        return dveval::VariantParameter(dveval::RealValue{static_cast<double>(element.level), -1});
    default:
        return std::nullopt;
    }
}

void ElementObject::SetParameterValue(int descriptorId, dveval::VariantParameter value) {
    if (content_ == nullptr || index_ >= content_->GetElements().size())
        return;
    Element element = content_->GetElements()[index_];
    switch (descriptorId) {
    case kColorParameter: {
        const auto* color = value.get<dveval::VariantParameter::Color>();
        if (color == nullptr)
            return;
        element.color = GetColorTable()->GetColor(color->Low) & 0x00FFFFFFu;
        break;
    }
    case kLayerParameter: {
        const std::optional<std::int32_t> layer = integerOf(value);
        // Only a layer the drawing has: an element on no layer would vanish from every list.
        if (!layer || *layer < 0 || content_->GetSafeObject(*layer) == nullptr ||
            content_->GetSafeObject(*layer)->GetTypeCode() != kObjectTypeLayer)
            return;
        element.layer = *layer;
        break;
    }
    case kLevelParameter: {
        const std::optional<std::int32_t> level = integerOf(value);
        if (!level)
            return;
        element.level = *level;
        break;
    }
    default:
        return;
    }
    content_->ReplaceElement(index_, std::move(element));
}

std::wstring ElementObject::GetName() const {
    if (content_ == nullptr || index_ >= content_->GetElements().size())
        return {};
    return content_->GetElements()[index_].name;
}

} // namespace Dravik
