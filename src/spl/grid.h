#pragma once

#include <QtGlobal>

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <sys/mman.h>
#include <vector>

namespace spl {

// The cells of a large grid on huge pages where the system gives them on request: a fine map's fresh grids
// are tens of megabytes, whose first writes otherwise fault every 4 KiB and cost more than a third of the
// map's cells' own time. Smaller grids, and what a huge page would mostly leave empty, stay on the heap.
template <typename T> struct GridAllocator
{
    using value_type = T;
    static constexpr std::size_t hugePage = std::size_t(2) << 20;
    static constexpr std::size_t fewestBytes = 2 * hugePage;

    GridAllocator() = default;
    template <typename U> GridAllocator(const GridAllocator<U>&) {}

    T* allocate(std::size_t n)
    {
        if (n * sizeof(T) < fewestBytes)
            return std::allocator<T>().allocate(n);
        if (n > (SIZE_MAX - hugePage) / sizeof(T))
            throw std::bad_alloc();
        const std::size_t bytes = (n * sizeof(T) + hugePage - 1) / hugePage * hugePage;
        void* cells = std::aligned_alloc(hugePage, bytes);
        if (!cells)
            throw std::bad_alloc();
        // Only advice: without huge pages the cells are the same, on small pages.
        madvise(cells, bytes, MADV_HUGEPAGE);
        return static_cast<T*>(cells);
    }

    void deallocate(T* cells, std::size_t n)
    {
        if (n * sizeof(T) < fewestBytes)
            std::allocator<T>().deallocate(cells, n);
        else
            std::free(cells);
    }

    friend bool operator==(const GridAllocator&, const GridAllocator&) { return true; }
};

// A cell of the map grid, counted from 1 as the grid counts: row 1 at the top, column 1 beside the array.
struct GridCell
{
    int row = 0;
    int column = 0;

    friend bool operator==(GridCell a, GridCell b) { return a.row == b.row && a.column == b.column; }
};

// A block of cells counted from 1 in rows and columns, as the map's grids are, held row after row in one
// flat array so that a row is contiguous and rows can be filled side by side.
template <typename T> class Grid
{
public:
    // Sizes the grid afresh with every cell 0. The caller has checked that rows x columns is sane; the
    // product is formed in size_t so that it cannot wrap.
    void resize(int rows, int columns)
    {
        assert(rows >= 0 && columns >= 0);
        m_rows = rows;
        m_columns = columns;
        m_cells.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns), T{});
    }

    // Sizes the grid for a caller that then writes every cell: what the cells held stays where it fits.
    void reshape(int rows, int columns)
    {
        assert(rows >= 0 && columns >= 0);
        m_rows = rows;
        m_columns = columns;
        m_cells.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns));
    }

    int rows() const { return m_rows; }
    int columns() const { return m_columns; }

    T& operator()(int row, int column) { return m_cells[index(row, column)]; }
    const T& operator()(int row, int column) const { return m_cells[index(row, column)]; }

    // The cells of one row, columns 1..columns() at [0]..[columns() - 1].
    T* row(int row) { return m_cells.data() + index(row, 1); }
    const T* row(int row) const { return m_cells.data() + index(row, 1); }

    const std::vector<T, GridAllocator<T>>& cells() const { return m_cells; }

    friend bool operator==(const Grid& a, const Grid& b)
    {
        return a.m_rows == b.m_rows && a.m_columns == b.m_columns && a.m_cells == b.m_cells;
    }

private:
    std::size_t index(int row, int column) const
    {
        assert(row >= 1 && row <= m_rows && column >= 1 && column <= m_columns);
        return static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(m_columns) +
               static_cast<std::size_t>(column - 1);
    }

    int m_rows = 0;
    int m_columns = 0;
    std::vector<T, GridAllocator<T>> m_cells;
};

} // namespace spl
