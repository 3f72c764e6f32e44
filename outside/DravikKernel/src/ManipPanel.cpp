/*
 * Keeps a two-way link between panel controls and the CDVSysPanelCtrlImpl they register with. A
 * control adds itself on construction and removes itself on destruction. A CDVSysPanelCtrlImpl
 * that dies first nulls each registered control's back pointer, so the control's later destruction
 * does not call into it.
 */
#include "DravikKernel/ManipPanel.h"

#include <algorithm>

ManipulatorPanelControl::ManipulatorPanelControl(CDVSysPanelCtrlImpl* object) : m_object(object) {
    if (m_object != nullptr)
        m_object->addControl(this);
}

ManipulatorPanelControl::~ManipulatorPanelControl() {
    if (m_object != nullptr)
        m_object->removeControl(this);
}

CDVSysPanelCtrlImpl::~CDVSysPanelCtrlImpl() {
    for (ManipulatorPanelControl* control : m_controls)
        control->m_object = nullptr;
}

void CDVSysPanelCtrlImpl::addControl(ManipulatorPanelControl* control) {
    if (control != nullptr && std::find(m_controls.begin(), m_controls.end(), control) == m_controls.end())
        m_controls.push_back(control);
}

void CDVSysPanelCtrlImpl::removeControl(ManipulatorPanelControl* control) {
    std::erase(m_controls, control);
}
