/*
 * Holds the parameter model: a fixed table of object parameter descriptors, per-object values
 * keyed by descriptor id, named default containers, model defaults, a property editor for the
 * selection, and the length units with a current one. EditPropManager is used in order:
 * InitFromSelectedObjects, then StoreParameterValueForAll for each change, then ApplyAllChanges.
 * ApplyAllChanges writes every stored value to every object in one undo block, then raises the
 * properties-changed event.
 */
#include "DravikKernel/Parameters.h"

#include "DravikKernel/Document.h"

#include <algorithm>

// Ids run 1 to 6 in this order; name lookup scans the table for an exact match.
ObjectParametersProvider::ObjectParametersProvider()
    : descriptors_{{1, L"Color"},    {2, L"Layer"},    {3, L"Level"},
                   {4, L"Priority"}, {5, L"FontName"}, {6, L"FontSize"}} {}

ObjectParametersProvider& ObjectParametersProvider::Instance() {
    static ObjectParametersProvider provider;
    return provider;
}

const ParameterDescriptor* ObjectParametersProvider::GetDescriptorByName(std::wstring_view name) const {
    auto it = std::find_if(descriptors_.begin(), descriptors_.end(),
                           [&](const ParameterDescriptor& d) { return d.Name == name; });
    // The result points into the provider's table; an unknown name gives nullptr.
    return it == descriptors_.end() ? nullptr : &*it;
}

std::optional<dveval::VariantParameter> CDVObject::GetParameterValue(int descriptorId) const {
    auto it = values_.find(descriptorId);
    if (it == values_.end())
        return std::nullopt;
    // A copy of the value; nullopt for an id never set on this object.
    return it->second;
}

void CDVObject::SetParameterValue(int descriptorId, dveval::VariantParameter value) {
    values_[descriptorId] = std::move(value);
}

bool DefaultParameterContainer::HasParameter(std::wstring_view name) const {
    return items_.count(name) != 0;
}

const dveval::VariantParameter* DefaultParameterContainer::GetParameter(std::wstring_view name) const {
    auto it = items_.find(name);
    return it == items_.end() ? nullptr : &it->second;
}

void DefaultParameterContainer::SetVariantParameter(std::wstring_view name,
                                                    const dveval::VariantParameter& value) {
    auto it = items_.find(name);
    // Looked up by view; a new entry stores the name as an owned string.
    if (it == items_.end())
        items_.emplace(std::wstring(name), value);
    else
        it->second = value;
    // Counts every set, even one that writes an equal value.
    ++changes_;
}

void ModelDefaultParameterProvider::SetDefaultColor(const dveval::ColorValue& color, bool flag) {
    color_ = color;
    // Only the color records that it was set; lastFlag_ keeps the flag of whichever setter ran
    // last.
    colorSet_ = true;
    lastFlag_ = flag;
}

void ModelDefaultParameterProvider::SetDefaultLevel(const LevelValue& level, bool flag) {
    level_ = level;
    lastFlag_ = flag;
}

void ModelDefaultParameterProvider::SetDefaultPriority(const PriorityValue& priority, bool flag) {
    priority_ = priority;
    lastFlag_ = flag;
}

void ModelDefaultParameterProvider::SetDefaultLayer(std::int32_t layer, bool flag) {
    layer_ = layer;
    lastFlag_ = flag;
}

void EditPropManager::InitFromSelectedObjects() {
    // With no document the selection is empty; values stored earlier are dropped.
    objects_ = document_ != nullptr ? document_->GetParameters().Selection : decltype(objects_){};
    stored_.clear();
}

void EditPropManager::StoreParameterValueForAll(int descriptorId, const dveval::VariantParameter& value) {
    // Duplicates are kept and applied in order, so storing (1,red) then (1,blue) leaves objects
    // blue.
    stored_.emplace_back(descriptorId, value);
}

void EditPropManager::ApplyAllChanges(int source) {
    // With no values or no objects nothing is applied, no event is raised, and the stored values
    // stay.
    if (stored_.empty() || objects_.empty())
        return;
    // Every object's change is one step of the person's, taken back by one Undo.
    Dravik::DVDocument* content = document_ != nullptr ? document_->Cont2D() : nullptr;
    if (content != nullptr)
        content->start_undo_block(L"Properties");
    for (const auto& object : objects_)
        for (const auto& [id, value] : stored_)
            object->SetParameterValue(id, value);
    if (content != nullptr)
        content->end_undo_block();
    stored_.clear();
    ObjectsPropertiesChangedArgs args(dynamic_cast<CDvw32Doc*>(document_));
    args.Source = source;
    ApplicationEventManager::runEvent(kObjectsPropertiesChangedEvent, args);
}

namespace dvtypes {

Units::Units() : units_{{L"mm"}, {L"cm"}, {L"m"}, {L"in"}, {L"ft"}} {}

Units& Units::Instance() {
    static Units units;
    return units;
}

const Unit* Units::GetUnit(int index) const {
    // A negative index means the current unit; any index of 5 or more gives nullptr.
    if (index < 0)
        index = current_;
    return index < static_cast<int>(units_.size()) ? &units_[static_cast<size_t>(index)] : nullptr;
}

// Matches by address, so only pointers taken from this table are found.
int Units::GetIndexFor(const Unit* unit) const {
    for (size_t i = 0; i < units_.size(); ++i)
        if (&units_[i] == unit)
            return static_cast<int>(i);
    return -1;
}

void Units::SetCurrent(int index) {
    // An out-of-range index is ignored and the current unit is kept.
    if (index >= 0 && index < static_cast<int>(units_.size()))
        current_ = index;
}

} // namespace dvtypes
