#pragma once
// A scripted Windows device tree: devnodes with instance ids, parents and name properties, the
// KSCATEGORY_AUDIO devnode and interface lists, a list that cannot be created or a failure in the middle of a
// pass, and a count of the lists created and destroyed.
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "devices/usb_identity_internal.h"

namespace kvr::test {

class FakeDeviceTree final : public usb_identity::detail::DeviceTree {
public:
    using DevInst = usb_identity::detail::DevInst;
    struct Node {
        std::optional<std::string> id;  // none: the id read fails
        std::optional<DevInst> parent;
        std::optional<std::string> friendly_name;  // none: the read fails
        std::optional<std::string> device_desc;
    };

    std::map<DevInst, Node> nodes;
    std::vector<DevInst> devnodes;                   // the list's devnodes, in order
    std::vector<std::optional<DevInst>> interfaces;  // each interface's devnode; none: the detail call fails
    bool list_valid = true;
    std::optional<std::uint32_t> throw_at_devnode;  // enumerating this index fails
    int lists_created = 0;
    int lists_destroyed = 0;
    std::vector<std::uint32_t> properties_read;

    bool open_audio_list() override {
        if (!list_valid) return false;
        ++lists_created;
        return true;
    }
    std::optional<DevInst> enum_device(std::uint32_t index) override {
        if (throw_at_devnode == index) throw std::runtime_error("device list failed");
        if (index >= devnodes.size()) return std::nullopt;
        return current_ = devnodes[index];
    }
    std::optional<std::string> device_property(std::uint32_t property) override {
        properties_read.push_back(property);
        const Node& node = nodes.at(current_);
        return property == usb_identity::detail::SPDRP_FRIENDLYNAME ? node.friendly_name : node.device_desc;
    }
    bool enum_interface(std::uint32_t index) override {
        interface_ = index;
        return index < interfaces.size();
    }
    std::optional<DevInst> interface_devnode() override {
        const auto node = interfaces.at(interface_);
        if (node) current_ = *node;
        return node;
    }
    std::optional<std::string> device_id(DevInst node) override {
        const auto found = nodes.find(node);
        return found == nodes.end() ? std::nullopt : found->second.id;
    }
    std::optional<DevInst> parent(DevInst node) override {
        const auto found = nodes.find(node);
        return found == nodes.end() ? std::nullopt : found->second.parent;
    }
    void destroy_list() noexcept override { ++lists_destroyed; }

private:
    DevInst current_ = 0;
    std::uint32_t interface_ = 0;
};

}  // namespace kvr::test
