/*
 * Records a graphic report once into a VL_raport and replays it to a PDF file, a printer or a
 * preview image. generate_report turns the millimetre margins into device units and runs the
 * caller's generator between begin_report and end_report. Exceptions and page-file write failures
 * become an error text with no report. write_report_pdf records with a PDF writer's metrics and
 * streams the replay into staged_output, which replaces the target only once the whole PDF is
 * written. print_report and render_preview_page replay a report that is already recorded, so one
 * recording serves every copy and every preview page.
 */
#include "report/report_output.h"

#include "report/qt_page_canvas.h"
#include "report/report_exception.h"
#include "report/report_gui.h"
#include "report/report_tables.h"
#include "store/staged_names.h"

#include <QFile>
#include <QIODevice>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <cmath>
#include <exception>

namespace kovra::report {

// Rounds half up: 5 mm at 600 dpi is 600 * 5 / 25.4 = 118.1, giving 118.
int32_t margin_units(int dpi, double mm) { return static_cast<int32_t>(std::trunc(dpi * mm / 25.4 + 0.5)); }

generated_report generate_report(QPaintDevice& device, const QSize& page_size, const report_page_setup& setup,
                                 const shell::print_look& look, const report_generator& generator,
                                 const page_observer& observer) {
  generated_report out;
  out.page_size = page_size;
  try {
    out.raport = std::make_unique<VL_raport>();
    VL_raport& raport = *out.raport;
    // Horizontal margins use the device's x resolution and vertical margins its y resolution.
    const int dpi_x = device.logicalDpiX(), dpi_y = device.logicalDpiY();
    const int32_t left = margin_units(dpi_x, setup.margin_left_mm);
    const int32_t right = margin_units(dpi_x, setup.margin_right_mm);
    const int32_t top = margin_units(dpi_y, setup.margin_top_mm);
    const int32_t bottom = margin_units(dpi_y, setup.margin_bottom_mm);
    // The text area is the page minus both margins on each axis, and it starts below the top
    // margin.
    raport.begin_report(left, page_size.width() - left - right, &setup.background, pen_table_from_look(look),
                        font_table_from_look(look), &device, setup.first_page_no, 96,
                        page_size.height() - top - bottom, top);
    if (observer) {
      // The callback captures `out` and `observer` by reference, so it is cleared after
      // end_report, before this function returns.
      raport.on_page_finished = [&](int pages) {
        out.pages = pages;
        observer(out);
      };
    }
    // Without a generator the report is recorded empty.
    if (generator) generator(raport);
    raport.end_report();
    raport.on_page_finished = nullptr;
    if (raport.write_failed()) {
      out.raport.reset();  // the report and its page file go here
      out.pages = 0;
      out.error = "Nie można zapisać stron wydruku (brak miejsca na dysku?)";
      return out;
    }
    // On success the page count comes from the finished report, whatever the observer last saw.
    out.pages = raport.count_pages();
  } catch (const std::exception& e) {
    out.raport.reset();
    out.pages = 0;
    out.error = e.what();
  } catch (...) {
    out.raport.reset();
    out.pages = 0;
    out.error = "Nieznany błąd w czasie tworzenia wydruku";
  }
  return out;
}

namespace {

// The PDF writer's output: a staged file beside the target, written in 64 KB pieces, every
// write checked. The file takes the target's name only when the PDF is complete and synced
// (a full disk or a kill leaves the old file; a killed run's temporary goes with the next
// write of that target).
class staged_output final : public QIODevice {
public:
  explicit staged_output(const std::string& target) : file_(target, store::staged_other_extension) {}
  // The staged file is created only when the device is opened, and a failure to create it fails
  // the open.
  bool open(OpenMode mode) override { return file_.create_like_target(0666) && QIODevice::open(mode); }
  bool isSequential() const override { return true; }
  // True when every byte is in the file under the target's name.
  bool place() { return write_out() && file_.place(); }

protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    pending_.append(data, std::size_t(size));
    // Data gathers until 64 KB and is then written out; returning -1 tells QIODevice that the
    // write failed.
    return pending_.size() < piece || write_out() ? size : -1;
  }

private:
  static constexpr std::size_t piece = 1 << 16;
  // The buffer is emptied even when the write fails; the failure reaches the caller only through
  // the return value.
  bool write_out() {
    const bool ok = file_.write(pending_.data(), pending_.size());
    pending_.clear();
    return ok;
  }
  store::staged_file file_;
  std::string pending_;
};

report_outcome replay_on(const generated_report& report, QPainter& painter, QPagedPaintDevice* paged,
                         bool preview, int first_page, int last_page, const page_filter& filter) {
  report_outcome out;
  qt_page_canvas canvas(painter, *report.raport, preview, paged);
  const replay_result r = report.raport->replay(canvas, preview, filter, last_page, first_page);
  out.pages_drawn = r.pages_drawn;
  out.ok = !r.damaged;
  // A damaged page file sets ok to false, and the pages drawn before that are still counted.
  if (r.damaged) out.error = "Uszkodzony zbiór stron wydruku";
  return out;
}

} // namespace

report_outcome write_report_pdf(const std::string& path, const report_page_setup& setup, const shell::print_look& look,
                                const report_generator& generator, int first_page, int last_page,
                                const page_filter& filter) {
  ensure_gui_application();
  const wait_cursor busy;
  report_outcome out;
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    // A console application object made elsewhere: fonts cannot be used.
    out.error = "Wydruk graficzny wymaga aplikacji graficznej";
    return out;
  }
  try {
    staged_output output(path);
    QPdfWriter writer(&output);
    // A resolution of 0 or less falls back to 600 dpi, and the layout has no margins because the
    // report places its own.
    writer.setResolution(setup.resolution > 0 ? setup.resolution : 600);
    writer.setPageLayout(QPageLayout(setup.page_size, setup.orientation, QMarginsF(0, 0, 0, 0)));
    writer.setCreator(QStringLiteral("Kovra"));
    const QSize page = writer.pageLayout().fullRectPixels(writer.resolution()).size();
    // The report is recorded before the staged file is opened, so a recording failure returns
    // before any output is created.
    generated_report report = generate_report(writer, page, setup, look, generator);
    if (!report) {
      out.error = report.error;
      return out;
    }
    QPainter painter;
    if (!output.open(QIODevice::WriteOnly) || !painter.begin(&writer)) {
      out.error = "Nie można zapisać zbioru " + path;
      return out;
    }
    out = replay_on(report, painter, &writer, false, first_page, last_page, filter);
    const bool ended = painter.end();
    // The file is placed only when the replay succeeded and the painter ended cleanly; otherwise
    // the error names the path.
    if (out.ok && (!ended || !output.place())) {
      out.ok = false;
      out.error = "Nie można zapisać zbioru " + path;
    }
  } catch (const std::exception& e) {
    out.ok = false;
    out.error = e.what();
  }
  return out;
}

report_outcome print_report(const generated_report& report, QPrinter& printer, int first_page, int last_page,
                            int copies, const page_filter& filter) {
  report_outcome out;
  if (!report) {
    out.error = report.error;
    return out;
  }
  out.ok = true;
  const wait_cursor busy;
  try {
    // Each copy is a separate begin and end on the printer, a count below 1 still prints once, and
    // pages_drawn sums over all copies.
    for (int copy = 0; copy < std::max(1, copies); ++copy) {
      QPainter painter;
      if (!painter.begin(&printer)) {
        out.ok = false;
        out.error = "Nie można rozpocząć wydruku";
        return out;
      }
      const report_outcome one = replay_on(report, painter, &printer, false, first_page, last_page, filter);
      painter.end();
      out.pages_drawn += one.pages_drawn;
      // The first failing copy ends the loop with that replay's error.
      if (!one.ok) {
        out.ok = false;
        out.error = one.error;
        return out;
      }
    }
  } catch (const std::exception& e) {
    out.ok = false;
    out.error = e.what();
  }
  return out;
}

QImage render_preview_page(const generated_report& report, int page_index, const QSize& image_size,
                           const page_filter& filter) {
  QImage image(image_size, QImage::Format_RGB32);
  image.fill(Qt::white);
  // With no report, a page index below 1 or an empty size, the blank white image is returned.
  if (!report || page_index < 1 || image_size.isEmpty()) return image;
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  // The window is the whole report page and the viewport the whole image, so the page is scaled to
  // fit the image.
  painter.setWindow(QRect(QPoint(0, 0), report.page_size));
  painter.setViewport(QRect(QPoint(0, 0), image_size));
  replay_on(report, painter, nullptr, true, page_index, page_index, filter);
  return image;
}

} // namespace kovra::report
