#pragma once
// The task record's fields by name, for quavix-cli: written from "--set NAME=VALUE" and
// read into JSON objects whose keys are the field names.
#include "core/TDVDItem.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace quavix::app {

enum class FieldSet { Done, UnknownName, BadValue };

// Sets a scalar field (number, flag or text) from its text; flags take 1/0/true/false.
FieldSet SetTaskField(core::TDVDItem& task, const QString& name, const QString& value);

bool IsTaskField(const QString& name);

// Every settable field name, in record order.
QStringList TaskFieldNames();

// The scalar fields, the track lists, the title's picture size and the merge parts.
QJsonObject TaskToJson(const core::TDVDItem& task);

// Parses a flag text: 1/0, true/false, yes/no, on/off.
bool ParseFlag(const QString& text, bool& value);

} // namespace quavix::app
