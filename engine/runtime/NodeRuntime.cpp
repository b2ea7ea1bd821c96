/*
 * Forwards what nodes ask of the engine to the single Director: its services, window size, action
 * manager, scheduler and event dispatcher. Nothing is stored here; each call looks the director up
 * afresh, so services installed by a later reset are picked up. Callers need only the
 * declarations, which keeps the node code free of the runtime's headers.
 */
#include "engine/nodes/detail/NodeRuntime.hpp"

#include "engine/nodes/Node.hpp"
#include "engine/runtime/Director.hpp"

namespace engine::detail {

AssetSource& nodeAssets() {
    return Director::getInstance()->assets();
}

RandomSource& nodeRandom() {
    return Director::getInstance()->random();
}

Size nodeWinSize() {
    return Director::getInstance()->getWinSize();
}

// Ownership moves to the director, so the caller's pointer is null afterwards.
void retireNode(std::unique_ptr<Node> node) {
    Director::getInstance()->retireNode(std::move(node));
}

// A node that is already listed keeps its slot, so repeated calls do no harm.
void addActionTarget(Node* node) {
    Director::getInstance()->getActionManager().addTarget(node);
}

// Only delists the node; its actions stay in its own list, unlike removeAllActions().
void removeActionTarget(Node* node) {
    Director::getInstance()->getActionManager().removeTarget(node);
}

// During an action tick the actions are only marked stopped, so the node may still hold them on
// return.
void removeAllActions(Node* node) {
    Director::getInstance()->getActionManager().removeAllActionsFrom(node);
}

void removeAction(Node* node, Action* action) {
    Director::getInstance()->getActionManager().removeAction(node, action);
}

void scheduleUpdate(Node* node) {
    Director::getInstance()->getScheduler().scheduleUpdate(node);
}

void unscheduleUpdate(Node* node) {
    Director::getInstance()->getScheduler().unscheduleUpdate(node);
}

void schedule(Node* node, const std::string& key, std::function<void(float)> callback, float interval,
              bool once) {
    Director::getInstance()->getScheduler().schedule(node, key, std::move(callback), interval, once);
}

void unschedule(Node* node, const std::string& key) {
    Director::getInstance()->getScheduler().unschedule(node, key);
}

void unscheduleAll(Node* node) {
    Director::getInstance()->getScheduler().unscheduleAll(node);
}

bool isScheduled(const Node* node, const std::string& key) {
    return Director::getInstance()->getScheduler().isScheduled(node, key);
}

void addTouchListener(Node* node, std::unique_ptr<TouchListener> listener) {
    Director::getInstance()->getEventDispatcher().addListener(node, std::move(listener));
}

void removeTouchListeners(Node* node) {
    Director::getInstance()->getEventDispatcher().removeListenersFor(node);
}

}  // namespace engine::detail
