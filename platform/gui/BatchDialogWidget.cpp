/*
 * Builds the batch recognition window and forwards the user's actions to the Handlers set later,
 * while the caller fills the table and progress bar and sets the running state. BatchDialog, a
 * QDialog subclass, turns drops of local files into a list of paths and reports when the window
 * closes. The constructor lays out the controls and connects each button to a lambda that reads
 * impl_->handlers at click time, so setHandlers may come after construction. Adding by button and
 * by drop both pass through one lambda, which ignores paths while the add buttons are disabled.
 */
#include "platform/gui/BatchDialogWidget.h"

#include <QApplication>
#include <algorithm>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMimeData>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/gui/NativePath.h"
#include "platform/gui/QtText.h"

namespace vd::platform {
namespace {

// The dialog itself: takes drops of local files and folders and reports its closing.
class BatchDialog : public QDialog {
public:
    // Drops are accepted on the whole dialog, the table included.
    explicit BatchDialog(QWidget* parent) : QDialog(parent) { setAcceptDrops(true); }
    std::function<void(const std::vector<std::filesystem::path>&)> dropped;
    std::function<void()> closed;

protected:
    // Any URL list is accepted at this point; URLs that are not local files are filtered out on
    // drop.
    void dragEnterEvent(QDragEnterEvent* event) override {
        if (event->mimeData()->hasUrls()) event->acceptProposedAction();
    }
    // Only local files and folders are kept. When none remain, the handler is not called, but the
    // drop is still accepted.
    void dropEvent(QDropEvent* event) override {
        std::vector<std::filesystem::path> paths;
        for (const QUrl& url : event->mimeData()->urls()) {
            if (url.isLocalFile()) paths.push_back(toNativePath(url.toLocalFile()));
        }
        if (!paths.empty() && dropped) dropped(paths);
        event->acceptProposedAction();
    }
    // Reports the close before Qt's own close handling runs.
    void closeEvent(QCloseEvent* event) override {
        if (closed) closed();
        QDialog::closeEvent(event);
    }
};

// The label text doubles as the object name that identifies the control; callers may change the
// shown text afterwards, as the ellipsis variants do.
QPushButton* namedButton(const char8_t* name, QWidget* parent) {
    auto* button = new QPushButton(qtText(name), parent);
    button->setObjectName(qtText(name));
    return button;
}

}  // namespace

struct BatchDialogWidget::Impl {
    BatchDialog* dialog = nullptr;
    // dialog stays a raw pointer for everyday use; the destructor and post consult alive, because
    // it turns null once the dialog is deleted.
    QPointer<QDialog> alive;  // the dialog, until it is deleted (also with its parent)
    QPushButton* addFiles = nullptr;
    QPushButton* addFolder = nullptr;
    QRadioButton* text = nullptr;
    QRadioButton* plate = nullptr;
    QPushButton* start = nullptr;
    QPushButton* stop = nullptr;
    QPushButton* exportButton = nullptr;
    QPushButton* copyAll = nullptr;
    QTableWidget* table = nullptr;
    QProgressBar* progress = nullptr;
    Handlers handlers;
};

BatchDialogWidget::BatchDialogWidget(QWidget* parent) : impl_(std::make_unique<Impl>()) {
    Impl& d = *impl_;
    d.dialog = new BatchDialog(parent);
    d.alive = d.dialog;
    d.dialog->setWindowTitle(qtText(u8"批量识别"));
    d.dialog->resize(720, 480);

    d.addFiles = namedButton(u8"添加文件", d.dialog);
    d.addFiles->setText(qtText(u8"添加文件…"));
    d.addFolder = namedButton(u8"添加文件夹", d.dialog);
    d.addFolder->setText(qtText(u8"添加文件夹…"));
    d.text = new QRadioButton(qtText(u8"文字识别"), d.dialog);
    d.text->setObjectName(qtText(u8"文字识别"));
    d.text->setChecked(true);
    d.plate = new QRadioButton(qtText(u8"车牌识别"), d.dialog);
    d.plate->setObjectName(qtText(u8"车牌识别"));
    d.start = namedButton(u8"开始", d.dialog);
    d.stop = namedButton(u8"停止", d.dialog);
    d.exportButton = namedButton(u8"导出", d.dialog);
    d.exportButton->setText(qtText(u8"导出…"));
    d.copyAll = namedButton(u8"复制全部", d.dialog);

    // Three columns and no rows. The picture and result columns share the spare width, while the
    // status column keeps its own size. Cells cannot be edited, and a click selects a whole row.
    d.table = new QTableWidget(0, 3, d.dialog);
    d.table->setObjectName(qtText(u8"图片表"));
    d.table->setHorizontalHeaderLabels({qtText(u8"图片"), qtText(u8"状态"), qtText(u8"结果")});
    d.table->horizontalHeader()->setSectionResizeMode(kPictureColumn, QHeaderView::Stretch);
    d.table->horizontalHeader()->setSectionResizeMode(kResultColumn, QHeaderView::Stretch);
    d.table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    d.table->setSelectionBehavior(QAbstractItemView::SelectRows);
    d.progress = new QProgressBar(d.dialog);
    d.progress->setObjectName(qtText(u8"进度条"));
    // With range 0 to 1 and value 0, the %v / %m format shows 0 / 1 before any progress is set.
    d.progress->setRange(0, 1);
    d.progress->setValue(0);
    d.progress->setFormat(QStringLiteral("%v / %m"));

    auto* top = new QHBoxLayout;
    top->addWidget(d.addFiles);
    top->addWidget(d.addFolder);
    top->addSpacing(16);
    top->addWidget(d.text);
    top->addWidget(d.plate);
    top->addStretch(1);
    top->addWidget(d.start);
    top->addWidget(d.stop);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(d.progress, 1);
    bottom->addWidget(d.exportButton);
    bottom->addWidget(d.copyAll);
    auto* layout = new QVBoxLayout(d.dialog);
    layout->addLayout(top);
    layout->addWidget(d.table, 1);
    layout->addLayout(bottom);
    // Starts in the idle state: adding, the kind and start are enabled, and stop is disabled.
    setRunning(false);

    // Shared by drops and both add buttons. While running, setRunning has disabled addFiles, so
    // paths that arrive then are discarded. This matters most for drops, which no disabled button
    // blocks.
    auto added = [this](const std::vector<std::filesystem::path>& paths) {
        if (impl_->handlers.added && impl_->addFiles->isEnabled()) impl_->handlers.added(paths);
    };
    d.dialog->dropped = added;
    d.dialog->closed = [this] {
        if (impl_->handlers.closed) impl_->handlers.closed();
    };
    // Cancelling the file picker gives an empty list, and then nothing is reported.
    QObject::connect(d.addFiles, &QPushButton::clicked, d.dialog, [this, added] {
        const QStringList files = QFileDialog::getOpenFileNames(
            impl_->dialog, qtText(u8"添加图片"), QString(), qtText(u8"图片 (*.jpg *.jpeg *.png *.bmp);;所有文件 (*)"));
        std::vector<std::filesystem::path> paths;
        for (const QString& file : files) paths.push_back(toNativePath(file));
        if (!paths.empty()) added(paths);
    });
    QObject::connect(d.addFolder, &QPushButton::clicked, d.dialog, [this, added] {
        const QString folder = QFileDialog::getExistingDirectory(impl_->dialog, qtText(u8"添加文件夹"));
        // The folder is passed on as a single path and is not expanded here; cancelling gives an
        // empty string and no call.
        if (!folder.isEmpty()) added({toNativePath(folder)});
    });
    QObject::connect(d.start, &QPushButton::clicked, d.dialog, [this] {
        if (impl_->handlers.start) impl_->handlers.start();
    });
    QObject::connect(d.stop, &QPushButton::clicked, d.dialog, [this] {
        if (impl_->handlers.stop) impl_->handlers.stop();
    });
    QObject::connect(d.copyAll, &QPushButton::clicked, d.dialog, [this] {
        if (impl_->handlers.copyAll) impl_->handlers.copyAll();
    });
    // The chosen filter string picks the format. Anything that matches neither the CSV nor the
    // JSON filter counts as text. A cancelled dialog or a missing handler ends without a call.
    QObject::connect(d.exportButton, &QPushButton::clicked, d.dialog, [this] {
        const QString txt = qtText(u8"文本 (*.txt)");
        const QString csv = QStringLiteral("CSV (*.csv)");
        const QString json = QStringLiteral("JSON Lines (*.json)");
        QString chosen;
        const QString file = QFileDialog::getSaveFileName(impl_->dialog, qtText(u8"导出"), QString(),
                                                          txt + ";;" + csv + ";;" + json, &chosen);
        if (file.isEmpty() || !impl_->handlers.exported) return;
        const ExportFormat format = chosen == csv ? ExportFormat::csv : chosen == json ? ExportFormat::json : ExportFormat::txt;
        impl_->handlers.exported(toNativePath(file), format);
    });
}

// Deletes the dialog only if its parent has not already done so.
BatchDialogWidget::~BatchDialogWidget() { delete impl_->alive.data(); }

void BatchDialogWidget::setHandlers(Handlers handlers) { impl_->handlers = std::move(handlers); }

void BatchDialogWidget::show() {
    impl_->dialog->show();
    impl_->dialog->raise();
    impl_->dialog->activateWindow();
}

bool BatchDialogWidget::visible() const { return impl_->dialog->isVisible(); }

bool BatchDialogWidget::plateChosen() const { return impl_->plate->isChecked(); }

// The two radio buttons exclude each other, so checking one unchecks the other.
void BatchDialogWidget::choosePlate(bool plate) { (plate ? impl_->plate : impl_->text)->setChecked(true); }

// Appends at the end, so the returned index equals the row count before the call, e.g. 0 for the
// first picture. Empty status and result items are created so that setRow has items to write into.
int BatchDialogWidget::addRow(const std::filesystem::path& picture) {
    QTableWidget& table = *impl_->table;
    const int row = table.rowCount();
    table.insertRow(row);
    table.setItem(row, kPictureColumn, new QTableWidgetItem(fromNativePath(picture)));
    table.setItem(row, kStatusColumn, new QTableWidgetItem);
    table.setItem(row, kResultColumn, new QTableWidgetItem);
    return row;
}

// Indexes outside the table are ignored.
void BatchDialogWidget::setRow(int row, const Text& status, const Text& result) {
    QTableWidget& table = *impl_->table;
    if (row < 0 || row >= table.rowCount()) return;
    table.item(row, kStatusColumn)->setText(toQString(status));
    table.item(row, kResultColumn)->setText(toQString(result));
}

// An index outside the table yields no item and therefore empty Text.
Text BatchDialogWidget::cell(int row, Column column) const {
    const QTableWidgetItem* item = impl_->table->item(row, column);
    return item ? fromQString(item->text()) : Text();
}

int BatchDialogWidget::rowCount() const { return impl_->table->rowCount(); }

void BatchDialogWidget::clearRows() { impl_->table->setRowCount(0); }

// total is raised to at least 1 so the range is never 0 to 0, which QProgressBar shows as a busy
// indicator; e.g. done 0 and total 0 show 0 / 1.
void BatchDialogWidget::setProgress(long long done, long long total) {
    impl_->progress->setRange(0, static_cast<int>(std::max(total, 1LL)));
    impl_->progress->setValue(static_cast<int>(done));
}

// Export is disabled while running too, but copy all and the table stay usable.
void BatchDialogWidget::setRunning(bool running) {
    Impl& d = *impl_;
    for (QWidget* idle : {static_cast<QWidget*>(d.addFiles), static_cast<QWidget*>(d.addFolder),
                          static_cast<QWidget*>(d.text), static_cast<QWidget*>(d.plate),
                          static_cast<QWidget*>(d.start), static_cast<QWidget*>(d.exportButton)}) {
        idle->setEnabled(!running);
    }
    d.stop->setEnabled(running);
}

void BatchDialogWidget::copyToClipboard(const std::string& utf8Text) {
    QApplication::clipboard()->setText(QString::fromUtf8(utf8Text.data(), static_cast<qsizetype>(utf8Text.size())));
}

void BatchDialogWidget::post(std::function<void()> step) {
    // Qt drops the events of a receiver that is deleted before they are delivered; a dialog
    // deleted already (with its parent) takes none.
    QMetaObject::invokeMethod(impl_->alive.data(), std::move(step), Qt::QueuedConnection);
}

QWidget* BatchDialogWidget::widget() const { return impl_->dialog; }

}  // namespace vd::platform
