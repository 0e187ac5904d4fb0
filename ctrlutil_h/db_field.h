// Column names and declared types of a table, in column order, for the
// statements that create and upgrade it.
#pragma once

#include <string>
#include <vector>

class CDbField {
public:
    CDbField() = default;
    CDbField(const std::string& name, const std::string& type) : name_(name), type_(type) {}
    virtual ~CDbField() = default;

    const std::string& GetName() const { return name_; }
    const std::string& GetType() const { return type_; }
    void SetName(const std::string& name) { name_ = name; }
    void SetType(const std::string& type) { type_ = type; }

private:
    std::string name_;
    std::string type_;  // for example TEXT or "TEXT PRIMARY KEY"
};

class CDbFieldContainer {
public:
    virtual ~CDbFieldContainer() = default;

    void AddField(const CDbField& field) { fields_.push_back(field); }
    void RemoveAt(size_t index) { fields_.erase(fields_.begin() + static_cast<std::ptrdiff_t>(index)); }
    size_t GetCount() const { return fields_.size(); }
    const CDbField& GetAt(size_t index) const { return fields_[index]; }
    const std::vector<CDbField>& Fields() const { return fields_; }

private:
    std::vector<CDbField> fields_;
};
