#pragma once
#include "managers/AppModel.hpp"

// Where an entry cell's Rename and Delete go; held weakly by the cell.
class AddAppCollectionViewCellDelegate {
 public:
  virtual ~AddAppCollectionViewCellDelegate() = default;
  virtual void renameApp(const AppModel& model) = 0;
  virtual void deleteApp(const AppModel& model) = 0;
};
