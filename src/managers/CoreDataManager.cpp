#include "managers/CoreDataManager.hpp"

#include "managers/UserDefaultsManager.hpp"

#include <glib.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

CoreDataManager& CoreDataManager::shared() {
  static CoreDataManager* manager =
      new CoreDataManager([]() -> data::PersistentContainer& { return data::PersistentContainer::named("CoreData"); });
  return *manager;
}

CoreDataManager::CoreDataManager(std::function<data::PersistentContainer&()> container)
    : container_(std::move(container)) {}

data::ManagedObjectContext& CoreDataManager::viewContext() { return container_().viewContext(); }

bool CoreDataManager::save() {
  auto error = viewContext().save();
  if (error)
    std::cerr << "Could not save. " << error->description << ", " << error->printedUserInfo() << std::endl;
  return !error;
}

std::vector<AppModel> CoreDataManager::fetchApps() {
  data.clear();
  std::optional<data::StoreError> error;
  auto objects = viewContext().fetch("App", error);
  if (error) {
    std::cerr << "Failed" << std::endl;
    return {};
  }
  std::vector<AppModel> apps;
  apps.reserve(objects.size());
  for (auto& object : objects) {
    data.push_back(object);
    auto image = object->value("image");
    auto title = object->value("title");
    // Our own writes always set both; a record without them is skipped rather
    // than shown blank, yet stays in `data` so rename and delete still reach it.
    if (!image || !title) continue;
    apps.push_back(AppModel{object->value("id"), *image, *title, object->value("groupName"), object->value("url")});
  }
  return apps;
}

void CoreDataManager::add(const AppModel& app) {
  auto& context = viewContext();
  const data::EntityDescription* entity = context.entityNamed("App");
  if (!entity) {
    std::fprintf(stderr, "The store model has no entity App.\n");
    std::abort();
  }
  auto object = context.insertNewObject(*entity);
  gchar* uuid = g_uuid_string_random();
  std::string id(uuid);
  g_free(uuid);
  object->setValue("title", app.title);
  object->setValue("image", app.image);
  object->setValue("groupName", app.groupName);
  object->setValue("url", app.url);
  object->setValue("id", id);
  save();
}

void CoreDataManager::rename(const AppModel& app) {
  fetchApps();
  if (!app.id) return;
  for (auto& object : data)
    if (object->value("id") == app.id) object->setValue("title", app.title);
  save();
}

void CoreDataManager::deleteApp(const AppModel& app) {
  fetchApps();
  if (!app.id) return;
  auto& context = viewContext();
  bool found = false;
  for (auto& object : data)
    if (object->value("id") == app.id) {
      context.deleteObject(object);
      found = true;
    }
  // A deleted entry's login must not stay behind on disk: its captured
  // session goes with it, once the entry itself is gone for good.
  if (save() && found) UserDefaultsManager::shared().removeSession(*app.id);
}
