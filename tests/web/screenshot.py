#!/usr/bin/python3
"""Makes the page's picture for doc/web.md: the example with two mistakes
typed in, its findings beside the text.

usage: screenshot.py PAGE OUTPUT.png
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402

from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def main():
    page, output = sys.argv[1], sys.argv[2]
    driver = browser.start(width=1100, height=760)
    try:
        browser.open_page(driver, page)
        driver.find_element('id', 'open-file').send_keys(
            os.path.join(ROOT, 'examples', 'example.DAT'))
        WebDriverWait(driver, 30).until(
            lambda d: d.find_element('id', 'findings-count').text == 'No findings.')
        driver.execute_script(
            'const e = document.getElementById("editor");'
            'e.value = e.value.replace("2         PANELRED   PANELGRN", "2         PANELREDX1 PANELGRN")'
            '  .replace("16        SLUDGE1", "16x       SLUDGE1") + "8 FAN01\\n";'
            'e.dispatchEvent(new Event("input"));')
        WebDriverWait(driver, 30).until(
            lambda d: d.find_element('id', 'findings-count').text.startswith('1 error'))
        driver.execute_script('document.activeElement.blur()')
        driver.save_screenshot(output)
    finally:
        browser.stop(driver)


if __name__ == '__main__':
    main()
