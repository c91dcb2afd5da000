#pragma once

#include "AddOper.h"

// Renames an operator, in its row and in the entries that name it.
class TFormModOper : public TFormOperName {
    Q_OBJECT
public:
    // `OperName` is the operator's current name.
    explicit TFormModOper(const QString& OperName, QWidget* parent = nullptr);

protected:
    void StoreName() override;

private:
    QString FOldOperName;
};

// Shows the rename dialog for `OperName` modally; QDialog::Accepted once
// the operator is renamed.
int ShowFormModOper(const QString& OperName);
